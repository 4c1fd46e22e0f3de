/*
 * Registers the HTTP routes that create, rename, delete, export and import profiles and change
 * their levels, delays, categories and roles. A handler checks the form of its input, hands it to
 * _configuration and turns any result but W::done into an error answer through failure(). Messages
 * go out after _configuration has accepted the change, so a refused request publishes nothing.
 * Routes are matched in the order they are registered, which matters where a fixed word and a
 * wildcard stand at the same place in a path.
 */
#include "SandboxServer.h"

// The profile writes of the profile screens. Each change is told as the server
// does: the list's topic when the set of profiles or a name changed, the
// profile's own topic when its settings did, so the open screens reload.

namespace {

using nlohmann::ordered_json;
using W = SandboxConfigurationData::ProfileWrite;

const QString listTopic = QStringLiteral("api/config/notificationprofiles");

// The id p1 gives api/config/notificationprofiles/p1.
QString profileItemTopic(const QString &profileId)
{
    return listTopic + QLatin1Char('/') + profileId;
}

// Decimal text to int; nullopt for empty text, trailing characters or a number too large for int.
// A query item that is absent reads as empty text and so ends up as nullopt too. The sign and
// range are not checked here: "-1" passes on to _configuration.
std::optional<int> intArg(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Nullopt covers both a body that does not parse and one that is valid JSON but no object, so
// callers need one test before they look up fields.
std::optional<ordered_json> objectBody(const SandboxRequest &request)
{
    auto json = WireJson::parse(std::string_view(request.body.constData(), std::size_t(request.body.size())));
    if (!json || !json->is_object())
        return std::nullopt;
    return std::move(json).value();
}

// Callers come here after seeing a result other than W::done; that case is listed so that the
// switch names each value it handles, and it would give a plain 200.
SandboxResponse failure(W result)
{
    switch (result) {
    case W::unknown:
        return SandboxResponse::text("Unknown profile, category or role", 404);
    case W::badInput:
        return SandboxResponse::text("Invalid value", 400);
    case W::conflict:
        return SandboxResponse::text("Conflicts with an existing profile", 409);
    case W::done:
        break;
    }
    return SandboxResponse::empty();
}

} // namespace

void SandboxServer::addProfileRoutes()
{
    constexpr bool token = true;
    // The handlers capture copies of these two lambdas, because the locals are gone once this
    // function returns. The payload is the id as a JSON text, so p1 is sent with its quotes.
    const auto settingsChanged = [this](const QString &profileId) {
        publishJson(profileItemTopic(profileId), ordered_json(profileId.toStdString()));
    };
    const auto listChanged = [this](const QString &profileId) {
        publishJson(listTopic, ordered_json(profileId.toStdString()));
    };

    route("POST", QStringLiteral("/config/profiles/export"), token, [this](const SandboxRequest &r, const QStringList &) {
        const auto body = objectBody(r);
        // The default iterator is a mere placeholder: the test of !body comes first, so it is
        // never compared or dereferenced. The other handlers with a body use the same pattern.
        const auto ids = body ? body->find("profileIds") : ordered_json::const_iterator{};
        if (!body || ids == body->end() || !ids->is_array())
            return SandboxResponse::text("Expected {\"profileIds\"}", 400);
        std::vector<std::string> profileIds;
        // One element that is not a text refuses the whole request before anything is exported.
        for (const ordered_json &id : *ids) {
            if (!id.is_string())
                return SandboxResponse::text("Expected {\"profileIds\"}", 400);
            profileIds.push_back(id.get<std::string>());
        }
        const std::string text = _configuration.exportProfiles(profileIds);
        return SandboxResponse::text(QByteArray(text.data(), qsizetype(text.size())));
    });
    route("PUT", QStringLiteral("/config/profiles/import"), token,
          [this, listChanged, settingsChanged](const SandboxRequest &r, const QStringList &) {
              const auto body = objectBody(r);
              const auto data = body ? body->find("data") : ordered_json::const_iterator{};
              const auto overwrite = body ? body->find("overwrite") : ordered_json::const_iterator{};
              if (!body || data == body->end() || !data->is_string() || overwrite == body->end()
                  || !overwrite->is_boolean())
                  return SandboxResponse::text("Expected {\"data\", \"overwrite\"}", 400);
              std::vector<std::string> changed;
              const W result = _configuration.importProfiles(data->get_ref<const std::string &>(),
                                                             overwrite->get<bool>(), changed);
              if (result != W::done)
                  return failure(result);
              // Each profile that importProfiles reports gets a message on its own topic. The list
              // is told once, with an empty id as payload, since an import is not tied to one
              // profile.
              for (const std::string &id : changed)
                  settingsChanged(QString::fromStdString(id));
              listChanged({});
              return SandboxResponse::empty();
          });
    route("PUT", QStringLiteral("/config/profiles/*"), token, [this, listChanged](const SandboxRequest &, const QStringList &args) {
        std::string id;
        const W result = _configuration.createProfile(args[0].toStdString(), id);
        if (result != W::done)
            return failure(result);
        // The id comes from createProfile, not from the path, so both the message and the answer
        // carry that one.
        listChanged(QString::fromStdString(id));
        return SandboxResponse::text(QByteArray::fromStdString(id));
    });
    route("POST", QStringLiteral("/config/profiles/*"), token,
          [this, listChanged, settingsChanged](const SandboxRequest &r, const QStringList &args) {
              const auto body = objectBody(r);
              const auto name = body ? body->find("name") : ordered_json::const_iterator{};
              if (!body || name == body->end() || !name->is_string())
                  return SandboxResponse::text("Expected {\"name\"}", 400);
              const W result = _configuration.renameProfile(args[0].toStdString(), name->get<std::string>());
              if (result != W::done)
                  return failure(result);
              // A name shows in the list as well as in the profile itself, so both topics are
              // told.
              listChanged(args[0]);
              settingsChanged(args[0]);
              return SandboxResponse::empty();
          });
    route("DELETE", QStringLiteral("/config/profiles/*"), token,
          [this, listChanged, settingsChanged](const SandboxRequest &, const QStringList &args) {
              const W result = _configuration.deleteProfile(args[0].toStdString());
              if (result != W::done)
                  return failure(result);
              // The profile's own topic is told as well, so a screen that has the deleted profile
              // open hears of it.
              listChanged(args[0]);
              settingsChanged(args[0]);
              return SandboxResponse::empty();
          });
    route("PUT", QStringLiteral("/config/profiles/*/escalation/*"), token,
          [this, settingsChanged](const SandboxRequest &, const QStringList &args) {
              // args holds just the wildcard segments, in path order: for p1/escalation/2 they are
              // p1 and 2. A level that is no number becomes badInput, answered with 400, without
              // calling _configuration.
              const auto level = intArg(args[1]);
              const W result = level ? _configuration.insertLevel(args[0].toStdString(), *level) : W::badInput;
              if (result != W::done)
                  return failure(result);
              settingsChanged(args[0]);
              return SandboxResponse::empty();
          });
    route("DELETE", QStringLiteral("/config/profiles/*/escalation/*"), token,
          [this, settingsChanged](const SandboxRequest &, const QStringList &args) {
              const auto level = intArg(args[1]);
              const W result = level ? _configuration.deleteLevel(args[0].toStdString(), *level) : W::badInput;
              if (result != W::done)
                  return failure(result);
              settingsChanged(args[0]);
              return SandboxResponse::empty();
          });
    route("PUT", QStringLiteral("/config/profiles/*/category/*/level/*"), token,
          [this, settingsChanged](const SandboxRequest &r, const QStringList &args) {
              const auto level = intArg(args[2]);
              // The delay travels in the query: p1/category/14/level/2?delayInSeconds=30 calls
              // setDelay with p1, 14, 2 and 30. Without the query item the answer is 400.
              const auto delay = intArg(r.query.queryItemValue(QStringLiteral("delayInSeconds")));
              const W result = level && delay ? _configuration.setDelay(args[0].toStdString(), args[1].toStdString(),
                                                                        *level, *delay)
                                              : W::badInput;
              if (result != W::done)
                  return failure(result);
              settingsChanged(args[0]);
              return SandboxResponse::empty();
          });
    route("PATCH", QStringLiteral("/config/profiles/*/category/*/reset"), token,
          [this, settingsChanged](const SandboxRequest &, const QStringList &args) {
              const W result = _configuration.resetCategory(args[0].toStdString(), args[1].toStdString());
              if (result != W::done)
                  return failure(result);
              settingsChanged(args[0]);
              return SandboxResponse::empty();
          });
    route("PATCH", QStringLiteral("/config/profiles/*/categories/*"), token,
          [this, settingsChanged](const SandboxRequest &r, const QStringList &args) {
              // The record's own parser checks the fields here, so objectBody is not needed.
              const auto settings = NotificationCategorySettingsResponseDto::fromJsonText(
                  std::string_view(r.body.constData(), std::size_t(r.body.size())));
              if (!settings)
                  return SandboxResponse::text("Expected a NotificationCategorySettingsUpdateDto", 400);
              const W result = _configuration.setCategorySettings(args[0].toStdString(), args[1].toStdString(), *settings);
              if (result != W::done)
                  return failure(result);
              settingsChanged(args[0]);
              return SandboxResponse::empty();
          });
    // Both routes share one handler body; assign is captured by value, so each handler keeps its
    // own flag after the loop ends.
    for (const bool assign : {true, false}) {
        route("PATCH", assign ? QStringLiteral("/config/profiles/*/assign") : QStringLiteral("/config/profiles/*/unassign"),
              token, [this, settingsChanged, assign](const SandboxRequest &r, const QStringList &args) {
                  const auto body = objectBody(r);
                  const auto role = body ? body->find("role") : ordered_json::const_iterator{};
                  const auto category = body ? body->find("categoryId") : ordered_json::const_iterator{};
                  const auto level = body ? body->find("escalationLevel") : ordered_json::const_iterator{};
                  // Each iterator is compared with end() before it is dereferenced, so the order
                  // of these tests matters. A level written as 2.0 or "2" is refused.
                  if (!body || role == body->end() || !role->is_string() || category == body->end()
                      || !category->is_string() || level == body->end() || !level->is_number_integer())
                      return SandboxResponse::text("Expected a RoleAssignRequestDto", 400);
                  const W result = _configuration.assignRole(args[0].toStdString(), category->get<std::string>(),
                                                             level->get<int>(), role->get<std::string>(), assign);
                  if (result != W::done)
                      return failure(result);
                  settingsChanged(args[0]);
                  return SandboxResponse::empty();
              });
    }
}
