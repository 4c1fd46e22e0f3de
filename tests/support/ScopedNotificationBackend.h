#pragma once

#include "support/FakeBackend.h"
#include "support/ScopedNotificationService.h"

#include <QByteArray>
#include <QStringList>

namespace testsupport {

// For tests that show the user's notifications without a whole start-up:
// the notification service's client points at a fake back end over HTTP, and
// the notification service is registered (not started). Use after the
// service locator was reset (e.g. by ScopedNavigation).
class ScopedNotificationBackend
{
public:
    ScopedNotificationBackend();
    ScopedNotificationBackend(const ScopedNotificationBackend &) = delete;
    ScopedNotificationBackend &operator=(const ScopedNotificationBackend &) = delete;

    bool isReady() const { return _ready; }

    // GET "/notifications/my" answers these lists, after `delayMs`.
    void answerList(const QStringList &awaitingIds, const QStringList &acceptedIds = {}, int delayMs = 0);
    void answerListFailure(int status, int delayMs = 0);
    int listRequests() const;

    FakeBackend backend;

private:
    ScopedNotificationService _service;
    bool _ready = false;
};

} // namespace testsupport
