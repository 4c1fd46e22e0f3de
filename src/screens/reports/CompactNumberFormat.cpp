#include "screens/reports/CompactNumberFormat.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

QString CompactNumberFormat::format(qint64 value, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    if (U_FAILURE(status))
        return locale.toString(value);
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(icuLocale)
                                        .notation(icu::number::Notation::compactShort())
                                        .formatInt(value, status)
                                        .toString(status);
    // Without ICU's data the full digits still tell the count.
    if (U_FAILURE(status))
        return locale.toString(value);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}
