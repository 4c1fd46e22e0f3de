/*
 * Registers the HTTP handlers through which a client reads and changes the sandbox's categories
 * and profiles. A handler takes the * parts of its path from args, calls _configuration, and
 * answers with JSON, plain text or an empty response. A write that _configuration refuses gets an
 * error status and publishes nothing. After an accepted write the handler publishes on the
 * matching topic, so the message goes out only once the change is in place.
 */
#include "SandboxServer.h"

// The configuration part of the notification service: categories, custom
// categories and notification profiles. Changes are told on the configuration
// topics, as the server does, so the program reloads what it shows.

namespace {

using nlohmann::ordered_json;

// Shared by create and update. The view points into the request's body without copying it, and a
// body that doesn't parse gives nullopt, which both handlers turn into status 400.
std::optional<CustomNotificationCategoryDto> categoryOf(const SandboxRequest &request)
{
    auto category = CustomNotificationCategoryDto::fromJsonText(
        std::string_view(request.body.constData(), std::size_t(request.body.size())));
    if (!category)
        return std::nullopt;
    return std::move(category).value();
}

const QString categoriesTopic = QStringLiteral("api/config/notificationcategories");

QString profileTopic(const QString &profileId)
{
    return QStringLiteral("api/config/notificationprofiles/%1").arg(profileId);
}

} // namespace

// The handlers capture this and run later, when requests come in, so the server must outlive its
// routes.
void SandboxServer::addConfigurationRoutes()
{
    constexpr bool token = true;

    route("GET", QStringLiteral("/categories"), token, [this](const SandboxRequest &, const QStringList &) {
        return SandboxResponse::json(_configuration.categoryTree().toJson());
    });
    route("GET", QStringLiteral("/categories/version"), token, [this](const SandboxRequest &, const QStringList &) {
        // The version goes out as plain text, not as a JSON value. QByteArray copies the bytes, so
        // the local string may end with the handler.
        const std::string version = _configuration.customCategoriesVersion();
        return SandboxResponse::text(QByteArray(version.data(), qsizetype(version.size())));
    });
    route("GET", QStringLiteral("/categories/custom"), token, [this](const SandboxRequest &, const QStringList &) {
        return SandboxResponse::json(jsonList(_configuration.customCategories()));
    });
    route("POST", QStringLiteral("/categories/create"), token, [this](const SandboxRequest &r, const QStringList &) {
        const auto category = categoryOf(r);
        if (!category)
            return SandboxResponse::text("Expected a CustomNotificationCategoryDto", 400);
        if (!_configuration.createCustomCategory(*category))
            return SandboxResponse::text("Unknown parent category", 400);
        // Read after the change, so the message carries the new version, as a JSON string.
        publishJson(categoriesTopic, ordered_json(_configuration.customCategoriesVersion()));
        return SandboxResponse::empty();
    });
    route("PATCH", QStringLiteral("/categories/*"), token, [this](const SandboxRequest &r, const QStringList &args) {
        const auto category = categoryOf(r);
        if (!category)
            return SandboxResponse::text("Expected a CustomNotificationCategoryDto", 400);
        // The path says which category to change. One false covers both an unknown id and an unfit
        // parent, so the two share a status and a text.
        if (!_configuration.updateCustomCategory(args[0].toStdString(), *category))
            return SandboxResponse::text("Unknown category, or a parent that cannot hold it", 404);
        publishJson(categoriesTopic, ordered_json(_configuration.customCategoriesVersion()));
        return SandboxResponse::empty();
    });
    route("DELETE", QStringLiteral("/categories/*"), token, [this](const SandboxRequest &, const QStringList &args) {
        if (!_configuration.deleteCustomCategory(args[0].toStdString()))
            return SandboxResponse::text("Unknown custom category", 404);
        publishJson(categoriesTopic, ordered_json(_configuration.customCategoriesVersion()));
        return SandboxResponse::empty();
    });

    route("GET", QStringLiteral("/config/profiles"), token, [this](const SandboxRequest &, const QStringList &) {
        return SandboxResponse::json(jsonList(_configuration.profiles()));
    });
    route("GET", QStringLiteral("/config/profiles/*"), token, [this](const SandboxRequest &, const QStringList &args) {
        const auto settings = _configuration.profileSettings(args[0].toStdString());
        if (!settings)
            return SandboxResponse::text("Unknown profile", 404);
        return SandboxResponse::json(settings->toJson());
    });
    route("GET", QStringLiteral("/config/profiles/*/categories/*"), token,
          [this](const SandboxRequest &, const QStringList &args) {
              // args follows the order of the stars: the profile first, then the category.
              const auto settings = _configuration.categorySettings(args[0].toStdString(), args[1].toStdString());
              if (!settings)
                  return SandboxResponse::text("Unknown profile or category", 404);
              return SandboxResponse::json(settings->toJson());
          });
    route("PUT", QStringLiteral("/config/profiles/*/roles/*"), token,
          [this](const SandboxRequest &, const QStringList &args) {
              // addRole doesn't tell an unknown profile from a role already there, so both answer
              // 409, and repeating a successful PUT gives that status too.
              if (!_configuration.addRole(args[0].toStdString(), args[1].toStdString()))
                  return SandboxResponse::text("Unknown profile, or a role it already has", 409);
              publishJson(profileTopic(args[0]), ordered_json(args[1].toStdString()));
              return SandboxResponse::empty();
          });
    route("DELETE", QStringLiteral("/config/profiles/*/roles/*"), token,
          [this](const SandboxRequest &, const QStringList &args) {
              if (!_configuration.removeRole(args[0].toStdString(), args[1].toStdString()))
                  return SandboxResponse::text("Unknown profile or role", 404);
              // Same topic and payload as for an added role: the message names the role but not
              // whether it came or went, so a subscriber has to read the profile again to know.
              publishJson(profileTopic(args[0]), ordered_json(args[1].toStdString()));
              return SandboxResponse::empty();
          });
}
