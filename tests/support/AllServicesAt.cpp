/*
 * Builds a ConnectionInfo whose service URLs share one base address, so a single HTTP server can
 * play the whole back end, while host name and MQTT URL are the caller's own.
 */
#include "support/AllServicesAt.h"

namespace testsupport {

ConnectionInfo allServicesAt(const QString &baseUrl, const QString &hostname, const QString &mqttUrl)
{
    return ConnectionInfo{.hostname = hostname,
                          .mqttUrl = mqttUrl,
                          .loggingUrl = baseUrl,
                          .notificationUrl = baseUrl,
                          .unifiedConsumerUrl = baseUrl,
                          .authenticationUrl = baseUrl,
                          .topologyUrl = baseUrl,
                          .historyUrl = baseUrl,
                          .resourceUrl = baseUrl,
                          .patientManagementUrl = baseUrl,
                          .healthMonitorUrl = baseUrl};
}

} // namespace testsupport
