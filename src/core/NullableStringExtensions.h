#pragma once

#include <QString>
#include <optional>

class NullableStringExtensions
{
public:
    // True for none, and for a text that is empty after trimming white space.
    static bool isNullOrWhitespace(const std::optional<QString> &text);
};
