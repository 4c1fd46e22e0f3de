/*
 * Starts the fake back end, points the API client's notification address at it, and sets the
 * answers for the list request. Each answer call registers a reply for the same path that
 * listRequests() counts.
 */
#include "support/ScopedNotificationBackend.h"

#include "api/ApiMgr.h"
#include "support/FixedTokenSource.h"
#include "support/UserNotificationsAnswer.h"

namespace testsupport {

namespace {

const QByteArray listPath = "/notifications/my";

} // namespace

ScopedNotificationBackend::ScopedNotificationBackend()
{
    // Without a listening port there is no address to hand out; isReady() stays false, so tests
    // check it first.
    if (!backend.listen())
        return;
    ConnectionInfo info;
    info.hostname = QStringLiteral("127.0.0.1");
    info.notificationUrl = backend.baseUrl();
    _ready = ApiMgr::instance().init(info, std::make_shared<FixedTokenSource>()).ok();
    // An empty list to begin with, before the test sets its own.
    answerList({});
}

void ScopedNotificationBackend::answerList(const QStringList &awaitingIds, const QStringList &acceptedIds, int delayMs)
{
    backend.on("GET", listPath, FakeAnswer::json(userNotificationsAnswer(awaitingIds, acceptedIds)).after(delayMs));
}

void ScopedNotificationBackend::answerListFailure(int status, int delayMs)
{
    backend.on("GET", listPath, FakeAnswer::text("Notification service is down", status).after(delayMs));
}

int ScopedNotificationBackend::listRequests() const
{
    return backend.count("GET", listPath);
}

} // namespace testsupport
