#pragma once

#include "core/InsertionOrderedMap.h"
#include "core/MyStreamController.h"
#include "core/SingleShotTimer.h"
#include "pipeline/LocalNotificationItem.h"
#include "platform/LocalNotificationDetails.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ActiveNotificationItemModel;
class LocalNotificationPluginWrapper;
struct MyNotificationDto;
struct PublicAnnouncementTopicData;

// The program's system notifications (toasts): one per new notification,
// reminder and announcement, and one for the lost connection. It remembers
// which toasts belong to which notification so that they can be withdrawn,
// and publishes the toast's route when the user taps it (start-up opens it).
class LocalNotificationMgr
{
public:
    static const QString appName;
    static const QString activatorGuid;
    // The connection toast always has this id and replaces itself.
    static constexpr int connectionNotificationId = 100;
    static constexpr int firstNotificationId = 200;

    // Show times and the waits before a withdrawal; a stopwatch started at
    // construction and Qt timers where not given.
    struct Clock
    {
        std::function<qint64()> elapsedMs;
        std::function<std::unique_ptr<SingleShotTimer>()> newTimer;
    };

    // Over the wrapper of HardwareServiceFactory.
    static LocalNotificationMgr &instance();

    explicit LocalNotificationMgr(std::shared_ptr<LocalNotificationPluginWrapper> wrapper, Clock clock = {});
    ~LocalNotificationMgr();

    // "Tessaront.Korimba.Windows.<version>".
    static QString appUserModelId(const QString &version);

    // A toast service that does not answer is logged; start-up goes on and
    // later calls still go to the service.
    QCoro::Task<void> init();

    // A notification shown again (its next escalation level) gets a toast of
    // its own; every toast of the notification is kept for its withdrawal.
    // While toasts fail (the service refused the set-up or the last one),
    // the window is brought to the front for it.
    QCoro::Task<void> showMyNotification(MyNotificationDto notification);
    // A later reminder of the same notification replaces this one's toast.
    QCoro::Task<void> showReminderNotification(ActiveNotificationItemModel item);
    QCoro::Task<void> showPublicAnnouncement(PublicAnnouncementTopicData announcement);
    QCoro::Task<void> showConnectionStateNotification(QString title, QString text);
    // Withdraws the connection toast, if one is shown.
    QCoro::Task<void> cancelConnectionStateNotification();
    // Withdraws the notification's toasts, oldest first, then its reminder toast.
    QCoro::Task<void> cancelMyNotification(QString id);
    // Forgets the notifications shown and withdraws every toast of the program.
    QCoro::Task<void> cancelAllNotifications();

    // The route a tapped toast carries, for every tap on one of the program's.
    Stream<QString> onNotificationTapped() const { return _tapped.stream(); }

    // The location text, then ": " and the name when there is one.
    static QString locationMessage(const QString &location, const std::optional<QString> &name);

private:
    int _takeNextId() { return _nextId++; }
    LocalNotificationDetails _notificationDetailsOf(const MyNotificationDto &notification) const;
    QCoro::Task<void> _withdraw(LocalNotificationItem item);
    void _onNotificationTapped(std::optional<QString> payload);

    std::shared_ptr<LocalNotificationPluginWrapper> _wrapper;
    int _nextId = firstNotificationId;
    InsertionOrderedMap<QString, QList<LocalNotificationItem>> _notifications;
    InsertionOrderedMap<QString, LocalNotificationItem> _reminders;
    Clock _clock;
    // Each toast takes the urgency of its alert's priority.
    const LocalNotificationDetails _notificationDetails{QStringLiteral("notifications"),
                                                        LocalNotificationDetails::Urgency::normal,
                                                        QStringLiteral("x-korimba.notification")};
    const LocalNotificationDetails _reminderDetails{QStringLiteral("other"), LocalNotificationDetails::Urgency::normal,
                                                    QStringLiteral("x-korimba.reminder")};
    // Without the connection no alert arrives: the toast stays until it returns.
    const LocalNotificationDetails _connectionDetails{QStringLiteral("other"),
                                                      LocalNotificationDetails::Urgency::critical,
                                                      QStringLiteral("network.disconnected")};
    MyStreamController<QString> _tapped;
    bool _connectionToastShown = false;
    bool _toastsFail = false;
    // Expires with this object, so a withdrawal still waiting does nothing after.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
