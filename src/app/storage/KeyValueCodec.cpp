/*
 * Turns a QVariant into a type id with a plain storable value, and back again. Built-in types have
 * fixed ids handled in the two switches; other types go through adapters, which encode finds by
 * meta type and decode by type id. registerAdapter therefore has to fill both indexes before such
 * values can pass. Text lists and adapter records are stored as JSON text.
 */
#include "app/storage/KeyValueCodec.h"

#include "core/KeyValueRecordAdapter.h"

#include <QStringList>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

// An invalid QVariant has no type name; the fallback keeps the error message from ending in
// nothing.
QString metaTypeName(const QVariant &value)
{
    const char *name = value.metaType().name();
    return name ? QString::fromLatin1(name) : QStringLiteral("(invalid)");
}

} // namespace

Outcome<> KeyValueCodec::registerAdapter(std::shared_ptr<const KeyValueRecordAdapter> adapter)
{
    if (!adapter)
        return Outcome<>::failure(QStringLiteral("no adapter"));
    const int typeId = adapter->typeId();
    const int metaTypeId = adapter->metaType().id();
    if (typeId < 0)
        return Outcome<>::failure(QStringLiteral("record type ids start at 0, not %1").arg(typeId));
    // Both indexes are checked before either is written, so a refused adapter leaves the codec
    // unchanged.
    if (_byTypeId.contains(typeId))
        return Outcome<>::failure(QStringLiteral("type id %1 is already registered").arg(typeId));
    if (_byMetaType.contains(metaTypeId))
        return Outcome<>::failure(QStringLiteral("an adapter of %1 is already registered")
                                      .arg(QString::fromLatin1(adapter->metaType().name())));
    // The first insert copies the shared pointer and the second moves it; in the opposite order
    // this index would receive null.
    _byTypeId.insert(typeId, adapter);
    _byMetaType.insert(metaTypeId, std::move(adapter));
    return Outcome<>::success();
}

Outcome<KeyValueCodec::Encoded> KeyValueCodec::encode(const QVariant &value) const
{
    // Built-in types are matched first, so an adapter registered for one of them is not consulted
    // here.
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return Outcome<Encoded>::success({textTypeId, value.toString()});
    case QMetaType::Bool:
        // Stored as 1 or 0 under an id of its own, which lets decode return a bool instead of an
        // integer.
        return Outcome<Encoded>::success({flagTypeId, qlonglong(value.toBool() ? 1 : 0)});
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Only the types tested below can exceed qint64: 9223372036854775807 is stored,
        // 9223372036854775808 is refused because toLongLong would not keep its value. The original
        // width is lost, so an int comes back as a 64-bit integer.
        bool fits = true;
        if (value.metaType().id() == QMetaType::ULongLong || value.metaType().id() == QMetaType::ULong)
            fits = value.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
        if (!fits)
            return Outcome<Encoded>::failure(QStringLiteral("integer too large to store"));
        return Outcome<Encoded>::success({integerTypeId, value.toLongLong()});
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return Outcome<Encoded>::success({numberTypeId, value.toDouble()});
    case QMetaType::QByteArray:
        return Outcome<Encoded>::success({bytesTypeId, value.toByteArray()});
    case QMetaType::QStringList: {
        // The texts "a" and "b" become ["a","b"], and an empty list becomes [], which decodes to
        // an empty list again.
        nlohmann::json list = nlohmann::json::array();
        for (const QString &text : value.toStringList())
            list.push_back(text.toStdString());
        return Outcome<Encoded>::success({textListTypeId, QString::fromStdString(list.dump())});
    }
    default:
        break;
    }

    const auto adapter = _byMetaType.value(value.metaType().id());
    if (!adapter)
        return Outcome<Encoded>::failure(QStringLiteral("no store adapter for values of type ") + metaTypeName(value));
    return Outcome<Encoded>::success({adapter->typeId(), QString::fromStdString(adapter->write(value).dump())});
}

Outcome<QVariant> KeyValueCodec::decode(int typeId, const QVariant &stored) const
{
    const int storedType = stored.metaType().id();
    const bool isInteger = storedType == QMetaType::LongLong || storedType == QMetaType::Int;
    switch (typeId) {
    case textTypeId:
        if (storedType == QMetaType::QString)
            return Outcome<QVariant>::success(stored.toString());
        break;
    case integerTypeId:
        if (isInteger)
            return Outcome<QVariant>::success(stored.toLongLong());
        break;
    case numberTypeId:
        // Integers are accepted too, so a stored 3 decodes as 3.0.
        if (storedType == QMetaType::Double || isInteger)
            return Outcome<QVariant>::success(stored.toDouble());
        break;
    case flagTypeId:
        if (isInteger)
            return Outcome<QVariant>::success(stored.toLongLong() != 0);
        break;
    case bytesTypeId:
        if (storedType == QMetaType::QByteArray)
            return Outcome<QVariant>::success(stored.toByteArray());
        if (storedType == QMetaType::QString) // an empty blob may come back as text
            return Outcome<QVariant>::success(stored.toString().toUtf8());
        break;
    case textListTypeId: {
        if (storedType != QMetaType::QString)
            break;
        // With exceptions turned off, unreadable text gives a discarded value. That is not an
        // array either, so it ends in the wrong-form failure.
        const auto json = nlohmann::json::parse(stored.toString().toStdString(), nullptr, false);
        if (!json.is_array())
            break;
        QStringList list;
        for (const auto &item : json) {
            // One item of another type fails the whole list; no partial list is returned.
            if (!item.is_string())
                return Outcome<QVariant>::failure(QStringLiteral("a stored text list holds a non-text"));
            list.append(QString::fromStdString(item.get<std::string>()));
        }
        return Outcome<QVariant>::success(list);
    }
    default: {
        // The adapter is looked up before the stored form is checked, so an unregistered id is
        // reported as such whatever was stored with it.
        const auto adapter = _byTypeId.value(typeId);
        if (!adapter)
            return Outcome<QVariant>::failure(QStringLiteral("no store adapter for type id %1").arg(typeId));
        if (storedType != QMetaType::QString)
            break;
        const auto json = nlohmann::json::parse(stored.toString().toStdString(), nullptr, false);
        if (json.is_discarded())
            return Outcome<QVariant>::failure(QStringLiteral("a stored record of type id %1 is not JSON").arg(typeId));
        auto record = adapter->read(json);
        if (!record)
            return Outcome<QVariant>::failure(QStringLiteral("a stored record of type id %1 is malformed").arg(typeId));
        return Outcome<QVariant>::success(std::move(*record));
    }
    }
    // Each break above ends here: the id is known, but the stored value does not have the form
    // that id requires.
    return Outcome<QVariant>::failure(QStringLiteral("a stored value of type id %1 has the wrong form").arg(typeId));
}
