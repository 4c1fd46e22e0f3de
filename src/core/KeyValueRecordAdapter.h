#pragma once

#include <QMetaType>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <optional>

// Stores one record type of the key-value store as JSON. The type id is kept
// with every stored record, so it must never change or be reused.
class KeyValueRecordAdapter
{
public:
    virtual ~KeyValueRecordAdapter() = default;

    virtual int typeId() const = 0;
    // The record's type as carried in a QVariant.
    virtual QMetaType metaType() const = 0;

    virtual nlohmann::json write(const QVariant &record) const = 0;
    // None when the JSON is not a record of this type.
    virtual std::optional<QVariant> read(const nlohmann::json &json) const = 0;
};
