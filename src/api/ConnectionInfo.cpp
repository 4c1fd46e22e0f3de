/*
 * Stores, restores, prints and hashes the server configuration. One table pairs each stored name
 * with a pointer to its member, and the emptiness test, both JSON directions and the log text loop
 * over it, so they agree on names and order. The hash is the exception: it lists the members by
 * hand.
 */
#include "api/ConnectionInfo.h"

#include <QHashFunctions>
#include <QStringList>

// A new member needs a row here, a larger array size and a place in qHash. The names are storage
// keys, so renaming one makes values stored under the old name read as empty.
const std::array<std::pair<const char *, ConnectionInfo::Field>, 11> ConnectionInfo::fields{{
    {"hostname", &ConnectionInfo::hostname},
    {"mqttUrl", &ConnectionInfo::mqttUrl},
    {"loggingUrl", &ConnectionInfo::loggingUrl},
    {"notificationUrl", &ConnectionInfo::notificationUrl},
    {"unifiedConsumerUrl", &ConnectionInfo::unifiedConsumerUrl},
    {"authenticationUrl", &ConnectionInfo::authenticationUrl},
    {"topologyUrl", &ConnectionInfo::topologyUrl},
    {"historyUrl", &ConnectionInfo::historyUrl},
    {"resourceUrl", &ConnectionInfo::resourceUrl},
    {"patientManagementUrl", &ConnectionInfo::patientManagementUrl},
    {"healthMonitorUrl", &ConnectionInfo::healthMonitorUrl},
}};

bool ConnectionInfo::isEmpty() const
{
    for (const auto &[name, field] : fields) {
        if (!(this->*field).isEmpty())
            return false;
    }
    return true;
}

std::size_t ConnectionInfo::hashCode() const
{
    return qHash(*this);
}

size_t qHash(const ConnectionInfo &info, size_t seed) noexcept
{
    return qHashMulti(seed, info.hostname, info.mqttUrl, info.loggingUrl, info.notificationUrl,
                      info.unifiedConsumerUrl, info.authenticationUrl, info.topologyUrl, info.historyUrl,
                      info.resourceUrl, info.patientManagementUrl, info.healthMonitorUrl);
}

nlohmann::ordered_json ConnectionInfo::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // ordered_json keeps insertion order, so the keys come out in table order.
    for (const auto &[name, field] : fields)
        json[name] = (this->*field).toStdString();
    return json;
}

Outcome<ConnectionInfo> ConnectionInfo::fromJson(const nlohmann::ordered_json &json)
{
    if (!json.is_object())
        return Outcome<ConnectionInfo>::failure(QStringLiteral("ConnectionInfo: expected a JSON object"));
    ConnectionInfo info;
    for (const auto &[name, field] : fields) {
        const auto it = json.find(name);
        // The member keeps its initial empty text. Keys that are not in the table are never looked
        // up and so are ignored.
        if (it == json.end() || it->is_null())
            continue;
        if (!it->is_string()) {
            return Outcome<ConnectionInfo>::failure(
                QStringLiteral("ConnectionInfo: %1 is not a text").arg(QLatin1String(name)));
        }
        // get_ref throws on another JSON type, so the is_string check has to come first.
        info.*field = QString::fromStdString(it->get_ref<const std::string &>());
    }
    return Outcome<ConnectionInfo>::success(std::move(info));
}

QString ConnectionInfo::toString() const
{
    QStringList parts;
    // Both values go into one arg call, so a "%1" or "%2" inside an address is not taken for a
    // placeholder.
    for (const auto &[name, field] : fields)
        parts << QStringLiteral("%1: %2").arg(QLatin1String(name), this->*field);
    return QStringLiteral("ConnectionInfo(%1)").arg(parts.join(QStringLiteral(", ")));
}
