/*
 * Sends the sound operations through guardedApiCall, with one method for one operation. Ids, names
 * and records are copied into the lambdas, so the caller's arguments need not outlive the method.
 */
#include "api/clients/ResourceApiClient.h"

using Api = ResourceApi;

QCoro::Task<RestResponse<CurrentNotificationSoundsDto>> ResourceApiClient::getSounds()
{
    return guardedApiCall(_api, [](Api &api) { return Api::soundsGet(api); });
}

QCoro::Task<RestResponse<NotificationSoundDto>> ResourceApiClient::getSound(std::int64_t id)
{
    return guardedApiCall(_api, [id](Api &api) { return Api::soundsIdGet(api, id); });
}

QCoro::Task<RestResponse<QString>> ResourceApiClient::getLastUpdateId()
{
    return guardedApiCall(_api, [](Api &api) { return Api::soundsLastUpdateIdGet(api); });
}

QCoro::Task<RestResponse<std::int64_t>> ResourceApiClient::createSound(const NewSoundRequestDto &request)
{
    return guardedApiCall(_api, [request](Api &api) { return Api::soundsPost(api, request); });
}

QCoro::Task<RestResponse<void>> ResourceApiClient::updateSound(const UpdateSoundRequestDto &request)
{
    // The path id is taken from the record itself, so path and body cannot name different sounds:
    // a record with id 7 goes to /sounds/7.
    return guardedApiCall(_api, [request](Api &api) { return Api::soundsIdPut(api, request.id, request); });
}

QCoro::Task<RestResponse<void>> ResourceApiClient::updateSoundName(std::int64_t id, const QString &newName)
{
    // Sends only the id and the new name, so a rename needs no full UpdateSoundRequestDto.
    return guardedApiCall(_api, [id, newName](Api &api) { return Api::soundsIdPatch(api, id, newName); });
}

QCoro::Task<RestResponse<void>> ResourceApiClient::deleteSound(std::int64_t id)
{
    return guardedApiCall(_api, [id](Api &api) { return Api::soundsIdDelete(api, id); });
}
