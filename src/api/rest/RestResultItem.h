#pragma once

#include <vector>

// The element type of a declared result: R for std::vector<R>, the result
// type itself otherwise.
template <class T>
struct RestResultItem
{
    using type = T;
};
template <class T>
struct RestResultItem<std::vector<T>>
{
    using type = T;
};
