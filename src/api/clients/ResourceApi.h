/*
 * Lists the HTTP operations on notification sounds as compile-time constants and builds the
 * service object they are called with. Sounds are addressed by a 64-bit integer id, which fills
 * the {id} placeholder of the path.
 */
#pragma once

#include "api/rest/RestOperation.h"
#include "api/rest/RestServiceApi.h"
#include "api/wire/SoundRecords.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <vector>

// The resource service's service object: the notification sounds.
class ResourceApi : public RestServiceApi
{
public:
    using RestServiceApi::RestServiceApi;

    static constexpr std::chrono::seconds timeLimit{8};
    static constexpr bool monitorResponses = true;
    static constexpr bool hasAuthenticator = true;

    // The arguments are taken by value and moved on, so a caller can hand over temporaries or keep
    // its own shared pointers.
    static std::shared_ptr<ResourceApi> create(std::shared_ptr<RestAuthenticator> authenticator, QUrl baseUrl,
                                    QList<std::shared_ptr<RestInterceptor>> interceptors)
    {
        return _make<ResourceApi>(std::move(authenticator), std::move(baseUrl), std::move(interceptors));
    }

    static constexpr RestOperation<CurrentNotificationSoundsDto> soundsGet{"GET", "/sounds"};
    // Shares its path prefix with soundsIdGet, but the two cannot collide: an integer id never
    // reads "lastUpdateId". The answer is kept as text.
    static constexpr RestOperation<QString> soundsLastUpdateIdGet{"GET", "/sounds/lastUpdateId"};
    static constexpr RestOperation<NotificationSoundDto, RestNoBody, std::int64_t> soundsIdGet{"GET", "/sounds/{id}",
                                                                                              {"id"}};
    // Answers the new sound's id as a JSON number.
    static constexpr RestOperation<std::int64_t, NewSoundRequestDto> soundsPost{"POST", "/sounds"};
    static constexpr RestOperation<void, UpdateSoundRequestDto, std::int64_t> soundsIdPut{"PUT", "/sounds/{id}",
                                                                                          {"id"}};
    // Changes the name without a body: newName is a named argument that has no placeholder in the
    // path. Its position in the name list must match that of the QString in the type.
    static constexpr RestOperation<void, RestNoBody, std::int64_t, QString> soundsIdPatch{"PATCH", "/sounds/{id}",
                                                                                          {"id", "newName"}};
    static constexpr RestOperation<void, RestNoBody, std::int64_t> soundsIdDelete{"DELETE", "/sounds/{id}", {"id"}};
};
