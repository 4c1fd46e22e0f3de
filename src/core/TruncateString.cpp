/*
 * Cuts text by UTF-16 code units, stepping back one where the cut would separate a surrogate pair.
 */
#include "core/TruncateString.h"

#include <algorithm>

QString TruncateString::truncate(const QString &text)
{
    return truncate(text, maxLength);
}

QString TruncateString::truncate(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    // A negative length gives an empty text.
    return text.left(std::max<qsizetype>(0, length));
}
