#include "api/ConnectionInfo.h"

#include <QHashFunctions>

size_t qHash(const ConnectionInfo &info, size_t seed) noexcept
{
    return qHashMulti(seed, info.hostname, info.mqttUrl, info.loggingUrl, info.notificationUrl,
                      info.unifiedConsumerUrl, info.authenticationUrl, info.topologyUrl, info.historyUrl,
                      info.resourceUrl, info.patientManagementUrl, info.healthMonitorUrl);
}
