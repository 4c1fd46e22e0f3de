#include "support/ScopedNotificationBackend.h"

#include "api/AbstractTokenSecureMgr.h"
#include "api/ApiMgr.h"
#include "support/UserNotificationsAnswer.h"

namespace testsupport {

namespace {

const QByteArray listPath = "/notifications/my";

class NoSession : public AbstractTokenSecureMgr
{
public:
    QCoro::Task<Outcome<std::optional<QString>>> getCurrentAccessToken() override
    {
        co_return Outcome<std::optional<QString>>::success(std::nullopt);
    }
    QCoro::Task<Outcome<RefreshTokenAndUsername>> getCurrentRefreshTokenAndUsername() override
    {
        co_return Outcome<RefreshTokenAndUsername>::success({});
    }
    QCoro::Task<Outcome<>> saveNewAccessTokens(QString, QString) override { co_return Outcome<>::success(); }
};

} // namespace

ScopedNotificationBackend::ScopedNotificationBackend()
{
    if (!backend.listen())
        return;
    ConnectionInfo info;
    info.hostname = QStringLiteral("127.0.0.1");
    info.notificationUrl = backend.baseUrl();
    _ready = ApiMgr::instance().init(info, std::make_shared<NoSession>()).ok();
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
