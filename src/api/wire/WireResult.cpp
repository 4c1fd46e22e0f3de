/*
 * Builds a failure's path from the inside out, innermost name or index first, and renders the
 * finished path and message as one line.
 */
#include "api/wire/WireResult.h"

std::string WireError::describe() const
{
    std::string out;
    switch (kind) {
    case Kind::type:
        out = "type failure";
        break;
    case Kind::format:
        out = "format failure";
        break;
    case Kind::invalidJson:
        out = "invalid JSON";
        break;
    }
    if (!path.empty())
        out += " at " + path;
    if (!message.empty())
        out += ": " + message;
    return out;
}

void WireError::prependField(std::string_view name)
{
    if (path.empty())
        path = std::string(name);
    else if (path.front() == '[')
        path.insert(0, name);
    else
        path.insert(0, std::string(name) + ".");
}

// A dot follows the index only before a field name: 2 on "update.time" gives "[2].update.time",
// while 2 on "[1]" gives "[2][1]".
void WireError::prependIndex(std::size_t index)
{
    const std::string segment = "[" + std::to_string(index) + "]";
    if (path.empty() || path.front() == '[')
        path.insert(0, segment);
    else
        path.insert(0, segment + ".");
}
