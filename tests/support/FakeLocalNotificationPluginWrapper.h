#pragma once

#include "platform/LocalNotificationPluginWrapper.h"

#include <QList>

namespace testsupport {

// System notifications that show nothing: records what it was asked.
class FakeLocalNotificationPluginWrapper : public LocalNotificationPluginWrapper
{
public:
    struct Shown
    {
        int id = 0;
        QString title;
        QString text;
        LocalNotificationDetails details;
        QString payload;
    };

    QCoro::Task<bool> initialize(LocalNotificationSettings settings, TapHandler onTap) override;
    QCoro::Task<bool> show(int id, QString title, QString text, LocalNotificationDetails details,
                           QString payload) override;
    QCoro::Task<void> cancel(int id) override;
    QCoro::Task<void> cancelAll() override;

    // As the toast service does when the user taps a toast.
    void tap(std::optional<QString> payload) const
    {
        if (onTap)
            onTap(std::move(payload));
    }

    bool initializeAnswer = true;
    int initializations = 0;
    LocalNotificationSettings settings;
    TapHandler onTap;
    QList<Shown> shown;
    QList<int> cancelled;
    int cancelAlls = 0;
    // How long withdrawing takes, as a slow notification server would.
    int cancelAllDelayMs = 0;
};

} // namespace testsupport
