/*
 * Posts a notification through the guard, using a copy that outlives the caller's reference.
 */
#include "api/clients/UnifiedConsumerClient.h"

using Api = UnifiedConsumerApi;

QCoro::Task<RestResponse<void>> UnifiedConsumerClient::postSimpleText(const SourceSimpleNotificationDto &notification)
{
    return guardedApiCall(_api, [notification](Api &api) {
        return Api::consumerSimpleNotificationPost(api, notification);
    });
}
