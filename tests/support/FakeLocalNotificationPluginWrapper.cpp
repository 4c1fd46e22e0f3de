/*
 * Records each notification call in public fields instead of reaching a real plugin, so a test can
 * read back what was asked.
 */
#include "support/FakeLocalNotificationPluginWrapper.h"

#include <QCoroTimer>
#include <chrono>

namespace testsupport {

QCoro::Task<bool> FakeLocalNotificationPluginWrapper::initialize(LocalNotificationSettings settings_, TapHandler onTap_)
{
    ++initializations;
    settings = std::move(settings_);
    onTap = std::move(onTap_);
    // The settings and tap handler are kept even when the answer is false.
    co_return initializeAnswer;
}

QCoro::Task<bool> FakeLocalNotificationPluginWrapper::show(int id, QString title, QString text,
                                                           LocalNotificationDetails details, QString payload)
{
    shown.append(Shown{id, std::move(title), std::move(text), std::move(details), std::move(payload)});
    co_return true;
}

QCoro::Task<void> FakeLocalNotificationPluginWrapper::cancel(int id)
{
    cancelled.append(id);
    co_return;
}

QCoro::Task<void> FakeLocalNotificationPluginWrapper::cancelAll()
{
    // Counted before the wait, so a test sees the call while it is still pending; the sleep needs
    // a running event loop to end.
    ++cancelAlls;
    if (cancelAllDelayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(cancelAllDelayMs));
}

} // namespace testsupport
