// Feeds arbitrary bytes to the readers of the records that arrive over MQTT, and to
// everything a successful read leads to (writing, text form, equality, hash, a second
// read of the written JSON, which must give an equal record).
#include "api/wire/HealthMonitorRecords.h"
#include "api/wire/NotificationRecords.h"
#include "api/wire/PatientRecords.h"
#include "api/wire/SubscriptionRecords.h"
#include "api/wire/UpdateStatusRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <class T>
void exercise(std::string_view text)
{
    auto record = T::fromJsonText(text);
    if (!record) {
        (void)record.error().describe();
        return;
    }
    const nlohmann::ordered_json written = record->toJson();
    const std::string shown = record->toString();
    auto again = T::fromJson(written);
    if (!again || !(*again == *record) || again->hashCode() != record->hashCode())
        std::abort();
    (void)shown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    exercise<MyNotificationDto>(text);
    exercise<MyNotificationUpdateDto>(text);
    exercise<DelayedStatusData>(text);
    exercise<SendingStatusData>(text);
    exercise<UndeliverableStatusData>(text);
    exercise<NotificationPipelineStatusDto>(text);
    exercise<ServiceStatusUpdateDto>(text);
    exercise<MqttUserSubscriptionDto>(text);
    exercise<MqttLocationPatientUpdateDto>(text);

    // Decoded JSON compares and hashes consistently with itself.
    auto json = WireJson::parse(text);
    if (json) {
        if (!WireJson::deepEqual(*json, *json))
            std::abort();
        (void)WireJson::deepHash(*json);
        (void)WireJson::dump(*json);
    }
    return 0;
}
