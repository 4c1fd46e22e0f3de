#pragma once

#include <QString>

// Icons of notification categories, as ligature names of the Material Icons font.
class IconHelper
{
public:
    // The icon of a built-in category; "notifications_active" for every other id.
    static QString getIconFromCategory(const QString &categoryId);
};
