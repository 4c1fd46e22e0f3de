#pragma once

#include "api/clients/ResourceApi.h"
#include "api/rest/ApiClientBase.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>

using ResourceApiClientFactory = ApiClientFactory<ResourceApi>;

// The resource client: the server's notification sounds. 8 s time limit.
class ResourceApiClient : public ApiClientBase<ResourceApi>
{
public:
    QCoro::Task<RestResponse<CurrentNotificationSoundsDto>> getSounds();
    QCoro::Task<RestResponse<NotificationSoundDto>> getSound(std::int64_t id);
    QCoro::Task<RestResponse<QString>> getLastUpdateId();
    // Answers the new sound's id.
    QCoro::Task<RestResponse<std::int64_t>> createSound(const NewSoundRequestDto &request);
    // Sent to the path of the record's own id.
    QCoro::Task<RestResponse<void>> updateSound(const UpdateSoundRequestDto &request);
    QCoro::Task<RestResponse<void>> updateSoundName(std::int64_t id, const QString &newName);
    QCoro::Task<RestResponse<void>> deleteSound(std::int64_t id);
};
