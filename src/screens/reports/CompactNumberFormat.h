#pragma once

#include <QLocale>
#include <QString>

// Counts in the short compact form of a language, as ICU gives CLDR's short
// decimal format: 1234 reads "1.2K" in English and "1,2 mil" in Spanish.
class CompactNumberFormat
{
public:
    static QString format(qint64 value, const QLocale &locale);
};
