#pragma once

#include "core/Outcome.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <utility>

// The server configuration found by discovery: the host name as entered
// (trimmed) and the addresses of the broker and of the nine services. The
// empty text stands for an absent address; the empty value (all fields empty)
// means no server is configured yet. A value: compared field by field in the
// order below, which also feeds the hash. The field names are also the keys
// it is stored under.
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

    bool operator==(const ConnectionInfo &) const = default;

    using Field = QString ConnectionInfo::*;
    // The fields in their order, with the names they are stored under.
    static const std::array<std::pair<const char *, Field>, 11> fields;

    // True when all eleven fields are empty.
    bool isEmpty() const;
    std::size_t hashCode() const;

    // An object of the eleven fields under their names, in field order.
    nlohmann::ordered_json toJson() const;
    // Reads what toJson wrote. A missing or null key reads as the empty text;
    // a value that is not a text, or a JSON value that is not an object, fails
    // naming the field.
    static Outcome<ConnectionInfo> fromJson(const nlohmann::ordered_json &json);

    // "ConnectionInfo(hostname: …, mqttUrl: …, …)" for logs.
    QString toString() const;
};

size_t qHash(const ConnectionInfo &info, size_t seed = 0) noexcept;
