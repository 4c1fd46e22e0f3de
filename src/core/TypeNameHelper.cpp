/*
 * Demangles a type's name through the C++ ABI and falls back to the raw name on failure.
 */
#include "core/TypeNameHelper.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

QString TypeNameHelper::name(const std::type_info &type)
{
    int status = 0;
    // The demangler allocates with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled)
        return QString::fromUtf8(demangled.get());
    return QString::fromUtf8(type.name());
}
