#pragma once

#include "api/clients/UnifiedConsumerApi.h"
#include "api/rest/ApiClientBase.h"

#include <QCoroTask>

using UnifiedConsumerClientFactory = ApiClientFactory<UnifiedConsumerApi>;

// The unified consumer's client: code alerts and public announcements are
// posted through it. 5 s time limit.
class UnifiedConsumerClient : public ApiClientBase<UnifiedConsumerApi>
{
public:
    QCoro::Task<RestResponse<void>> postSimpleText(const SourceSimpleNotificationDto &notification);
};
