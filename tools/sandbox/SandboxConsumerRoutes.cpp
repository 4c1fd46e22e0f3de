/*
 * Turns HTTP posts into calls on the sandbox server: a simple notification becomes an announcement
 * or a demo notification, and a service post becomes a service report. Both handlers read the body
 * through the same two helpers, which yield none for bad JSON or a wrong type. All missing parts
 * therefore end in one 400 answer, before anything is sent.
 */
#include "SandboxServer.h"

#include "api/wire/WireJson.h"

// The unified consumer: the simple notifications the program posts. A public
// announcement goes to the location's board and its announcement topic; any
// other category (a code alert) comes back to the demo user as a notification
// at that location. Also the control that reports a pipeline service over
// HTTP, for scripts.

namespace {

using nlohmann::ordered_json;

// The view passes the body's explicit size, so parsing does not rely on a terminating zero. Valid
// JSON that is not an object, such as a list, is refused like broken JSON.
std::optional<ordered_json> objectOf(const SandboxRequest &request)
{
    auto json = WireJson::parse(std::string_view(request.body.constData(), std::size_t(request.body.size())));
    if (!json || !json.value().is_object())
        return std::nullopt;
    return std::move(json.value());
}

// A key that is absent and one that holds a number or null give the same result, none. An empty
// string counts as present.
std::optional<std::string> textAt(const ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}


} // namespace

void SandboxServer::addConsumerRoutes()
{
    constexpr bool token = true;
    route("POST", QStringLiteral("/consumer/simple-notification"), token, [this](const SandboxRequest &r, const QStringList &) {
        const auto body = objectOf(r);
        // Points into body, so body must stay alive and unchanged while match is used.
        const ordered_json *match = nullptr;
        if (body) {
            const auto it = body->find("locationMatchDetails");
            if (it != body->end() && it->is_object())
                match = &*it;
        }
        const auto locationId = match ? textAt(*match, "locationId") : std::nullopt;
        const auto title = body ? textAt(*body, "title") : std::nullopt;
        const auto category = body ? textAt(*body, "categoryId") : std::nullopt;
        // The id has to be a string but is not passed on to either branch.
        if (!locationId || !title || !category || !body || !textAt(*body, "id"))
            return SandboxResponse::text(
                "Expected a SourceSimpleNotificationDto with id, title, categoryId and locationMatchDetails.locationId", 400);
        const QString message = QString::fromStdString(textAt(*body, "message").value_or(""));
        if (*category == kAnnouncementCategory) {
            if (!sendAnnouncement(QString::fromStdString(*locationId), QString::fromStdString(*title), message))
                return SandboxResponse::text("No announcement board at this location (fac-1, unit-3w)", 404);
            return SandboxResponse::empty();
        }
        SandboxDemoNotificationRequest wanted;
        wanted.title = QString::fromStdString(*title);
        wanted.locationId = QString::fromStdString(*locationId);
        wanted.categoryId = *category;
        // Set explicitly, since a request without a priority would get 5. Sound, volume, vibration
        // and display keep the defaults of the request struct.
        wanted.priority = 9;
        if (!sendDemoNotification(wanted))
            return SandboxResponse::text("Unknown location", 404);
        return SandboxResponse::empty();
    });

    // {"service": "unifiedconsumer", "change": "down"}: as the console's `service`.
    route("POST", QStringLiteral("/sandbox/service"), false, [this](const SandboxRequest &r, const QStringList &) {
        const auto body = objectOf(r);
        const auto service = body ? textAt(*body, "service") : std::nullopt;
        const auto change = body ? textAt(*body, "change") : std::nullopt;
        // reportService runs only when both texts are there; its refusal gives the same 400 as a
        // missing text.
        if (!service || !change
            || !reportService(QString::fromStdString(*service), QString::fromStdString(*change)))
            return SandboxResponse::text(
                "Expected {\"service\": NAME, \"change\": \"down\"|\"up\"|\"started\"} with NAME a pipeline service", 400);
        return SandboxResponse::empty();
    });
}
