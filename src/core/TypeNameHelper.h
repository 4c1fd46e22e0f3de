#pragma once

#include <QString>
#include <typeinfo>

// Readable C++ type names, e.g. "UserNotificationsRepo".
class TypeNameHelper
{
public:
    static QString name(const std::type_info &type);

    template <typename T>
    static QString of()
    {
        return name(typeid(T));
    }
};
