#pragma once

#include <QString>
#include <QtGlobal>

// The server configuration found by discovery: the host name as entered and
// the addresses of the broker and of the nine services. The empty text stands
// for an absent address; the empty value (all fields empty) means no server
// is configured yet. The field names are also the keys it is stored under.
class ConnectionInfo
{
public:
    QString hostname;
    QString mqttUrl;
    QString loggingUrl;
    QString notificationUrl;
    QString unifiedConsumerUrl;
    QString authenticationUrl;
    QString topologyUrl;
    QString historyUrl;
    QString resourceUrl;
    QString patientManagementUrl;
    QString healthMonitorUrl;

    bool operator==(const ConnectionInfo &other) const = default;
};

size_t qHash(const ConnectionInfo &info, size_t seed = 0) noexcept;
