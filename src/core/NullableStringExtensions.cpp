/*
 * Tests for absence first, so an empty optional is never dereferenced.
 */
#include "core/NullableStringExtensions.h"

bool NullableStringExtensions::isNullOrWhitespace(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}
