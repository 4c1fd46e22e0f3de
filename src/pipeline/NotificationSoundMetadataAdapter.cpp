/*
 * Converts sound descriptions between their record type, carried in a QVariant, and JSON. Writing
 * and reading use the same four keys, and reading yields either a complete record or nothing.
 */
#include "pipeline/NotificationSoundMetadataAdapter.h"

#include "pipeline/NotificationSoundMetadata.h"

#include <cmath>
#include <limits>

namespace {

// Any number is accepted and taken as an integer.
std::optional<int> integerOf(const nlohmann::json &json, const char *key)
{
    // The fraction is cut toward zero, so 2.9 gives 2 and -2.9 gives -2. The range is checked
    // before the cast to int, where a value that does not fit would be undefined for a double:
    // 3000000000 gives no result. NaN passes both range comparisons and needs the finite test.
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number())
        return std::nullopt;
    const double value = it->is_number_float() ? std::trunc(it->get<double>()) : double(it->get<qint64>());
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

} // namespace

QMetaType NotificationSoundMetadataAdapter::metaType() const
{
    return QMetaType::fromType<NotificationSoundMetadata>();
}

nlohmann::json NotificationSoundMetadataAdapter::write(const QVariant &record) const
{
    // QVariant gives a default record, with id 0 and an empty name, when it holds a type that
    // cannot be converted.
    const auto sound = record.value<NotificationSoundMetadata>();
    return {{"id", sound.id}, {"name", sound.name.toStdString()}, {"version", sound.version}, {"isLocked", sound.isLocked}};
}

std::optional<QVariant> NotificationSoundMetadataAdapter::read(const nlohmann::json &json) const
{
    if (!json.is_object())
        return std::nullopt;
    const auto id = integerOf(json, "id");
    const auto version = integerOf(json, "version");
    const auto name = json.find("name");
    const auto isLocked = json.find("isLocked");
    // One missing or mistyped field rejects the whole record, so no default value stands in for
    // it: a version of "3" as text fails, while 3.0 is read as 3. Further keys are ignored.
    if (!id || !version || name == json.end() || !name->is_string() || isLocked == json.end() || !isLocked->is_boolean())
        return std::nullopt;
    NotificationSoundMetadata sound;
    sound.id = *id;
    sound.name = QString::fromStdString(name->get<std::string>());
    sound.version = *version;
    sound.isLocked = isLocked->get<bool>();
    return QVariant::fromValue(sound);
}
