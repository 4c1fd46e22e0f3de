#pragma once

#include <QLocale>
#include <QString>

// Counts in the short compact form of a language: 1234 reads "1.2K" in
// English and "1,2 mil" in Spanish (CLDR's short decimal format).
class CompactNumberFormat
{
public:
    static QString format(qint64 value, const QLocale &locale);
};
