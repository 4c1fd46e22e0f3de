#pragma once

#include "core/Outcome.h"

#include <QHash>
#include <QVariant>
#include <memory>

class KeyValueRecordAdapter;

// How values of the key-value store are kept in a row: a type id and the
// value. Records go through their adapter as JSON under the adapter's type id
// (0 and up); texts, integers, numbers, flags, bytes and text lists use the
// reserved negative ids below, so they never collide with an adapter's.
class KeyValueCodec
{
public:
    enum BuiltInTypeId : int {
        textTypeId = -1,
        integerTypeId = -2,
        numberTypeId = -3,
        flagTypeId = -4,
        bytesTypeId = -5,
        textListTypeId = -6,
    };

    struct Encoded
    {
        int typeId = 0;
        QVariant value;
    };

    Outcome<> registerAdapter(std::shared_ptr<const KeyValueRecordAdapter> adapter);

    Outcome<Encoded> encode(const QVariant &value) const;
    Outcome<QVariant> decode(int typeId, const QVariant &stored) const;

private:
    QHash<int, std::shared_ptr<const KeyValueRecordAdapter>> _byTypeId;
    QHash<int, std::shared_ptr<const KeyValueRecordAdapter>> _byMetaType;
};
