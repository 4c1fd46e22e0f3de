/*
 * Serves read-only lookups: the topology below one location, the whole topology, and the profiles
 * whose ids a POST body lists. Each handler builds its answer from _data or _configuration and
 * changes neither.
 */
#include "SandboxServer.h"

#include "api/wire/WireJson.h"

// The topology of one facility or unit (the topology screen's drill-down),
// the whole topology for the configuration area, and the notification
// profiles named by id (the room screen's profile field).

namespace {

using nlohmann::ordered_json;

} // namespace

void SandboxServer::addTopologyRoutes()
{
    constexpr bool token = true;
    auto below = [this](const SandboxRequest &, const QStringList &args) {
        const std::string id = args[0].toStdString();
        if (!_data.isLocation(id))
            return SandboxResponse::text("Unknown location", 404);
        return SandboxResponse::json(_data.topologyBelow(id).toJson());
    };
    route("GET", QStringLiteral("/topology/myfacility/*"), token, below);
    route("GET", QStringLiteral("/topology/myunit/*"), token, below);
    route("GET", QStringLiteral("/topology/settings"), token,
          [this](const SandboxRequest &, const QStringList &) { return SandboxResponse::json(_data.topology().toJson()); });

    route("POST", QStringLiteral("/config/profiles/specific"), token, [this](const SandboxRequest &r, const QStringList &) {
        auto parsed = WireJson::parse(std::string_view(r.body.constData(), std::size_t(r.body.size())));
        // The order matters: value() is read only after a successful parse, and at() only once the
        // key is known to exist.
        if (!parsed || !parsed.value().is_object() || !parsed.value().contains("profileIds")
            || !parsed.value().at("profileIds").is_array())
            return SandboxResponse::text("Expected {\"profileIds\": [...]}", 400);
        ordered_json out = ordered_json::array();
        const auto profiles = _configuration.profiles();
        // The answer follows the order of the requested ids. Unknown ids and entries that are not
        // strings are left out without an error, and an id asked for twice is answered twice. An
        // empty list gives an empty array.
        for (const ordered_json &id : parsed.value().at("profileIds")) {
            if (!id.is_string())
                continue;
            for (const auto &profile : profiles) {
                if (profile.id == id.get<std::string>())
                    out.push_back(profile.toJson());
            }
        }
        return SandboxResponse::json(out);
    });
}
