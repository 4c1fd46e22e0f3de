#pragma once

#include "api/wire/WireEnum.h"

#include <QString>

// The key of a drop-down entry that offers an enumeration value: "!", the
// enumeration's type name, "_." and the member's name
// ("!CategoryIconAnimationType_.none"). Screen tests find the entries by it.
template <WireEnumType E>
QString getDropdownEnumKey(E value)
{
    const std::string_view type = WireEnum<E>::typeName();
    const std::string member = WireEnum<E>::memberName(value);
    return QStringLiteral("!") + QString::fromUtf8(type.data(), qsizetype(type.size())) + QStringLiteral("_.") +
           QString::fromStdString(member);
}
