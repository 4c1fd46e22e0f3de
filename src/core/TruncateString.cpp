#include "core/TruncateString.h"

QString TruncateString::truncate(const QString &text)
{
    if (text.size() <= maxLength)
        return text;
    qsizetype length = maxLength;
    if (text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}
