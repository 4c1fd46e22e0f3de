/*
 * Describes the one operation by which the program posts a simple notification, and builds the
 * service object for it. The limits are constants of the class: 5 s for timeLimit, and 1024 * 1024
 * = 1048576 for largestAnswer.
 */
#pragma once

#include "api/rest/RestOperation.h"
#include "api/rest/RestServiceApi.h"
#include "api/wire/UnifiedConsumerRecords.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <vector>

// The unified consumer's service object: simple notifications posted by the program.
class UnifiedConsumerApi : public RestServiceApi
{
public:
    using RestServiceApi::RestServiceApi;

    static constexpr std::chrono::seconds timeLimit{5};
    static constexpr bool monitorResponses = true;
    // Its operations answer nothing but a status.
    static constexpr qint64 largestAnswer = 1024 * 1024;
    static constexpr bool hasAuthenticator = true;

    static std::shared_ptr<UnifiedConsumerApi> create(std::shared_ptr<RestAuthenticator> authenticator, QUrl baseUrl,
                                    QList<std::shared_ptr<RestInterceptor>> interceptors)
    {
        return _make<UnifiedConsumerApi>(std::move(authenticator), std::move(baseUrl), std::move(interceptors));
    }

    // The answer type is void, so a caller learns only the outcome and gets no id for what it
    // posted.
    static constexpr RestOperation<void, SourceSimpleNotificationDto> consumerSimpleNotificationPost{
        "POST", "/consumer/simple-notification"};
};
