#pragma once

#include "core/KeyValueRecordAdapter.h"

// Stores NotificationSoundMetadata as {"id", "name", "version", "isLocked"}
// under type id 0.
class NotificationSoundMetadataAdapter : public KeyValueRecordAdapter
{
public:
    static constexpr int storeTypeId = 0;

    int typeId() const override { return storeTypeId; }
    QMetaType metaType() const override;
    nlohmann::json write(const QVariant &record) const override;
    std::optional<QVariant> read(const nlohmann::json &json) const override;
};
