#pragma once

#include <concepts>

// How the containers decide that a new value equals the current one: by the
// type's own operator== where it has one; a type without value equality
// never compares equal, so every new value of it is a change.
template <typename T>
struct ValueEquality
{
    static bool equal(const T &a, const T &b)
    {
        if constexpr (std::equality_comparable<T>)
            return a == b;
        else
            return false;
    }
};
