#pragma once

#include <QString>

// Fixed values shared across the program.
class Constants
{
public:
    // The parent id of a top-level custom category, and the key of the settings that apply
    // to all categories of a notification profile.
    static inline const QString globalRootCategoryId = QStringLiteral("0");
};
