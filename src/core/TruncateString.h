#pragma once

#include <QString>

class TruncateString
{
public:
    static constexpr qsizetype maxLength = 30;

    // The first 30 UTF-16 code units of a longer text (29 when the 30th would
    // split a surrogate pair); a shorter text unchanged. No ellipsis.
    static QString truncate(const QString &text);
    // The same with another length.
    static QString truncate(const QString &text, qsizetype length);
};
