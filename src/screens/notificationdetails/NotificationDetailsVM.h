#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/DataState.h"
#include "core/MyValueNotifier.h"
#include "core/NetworkResponse.h"
#include "core/SubscriptionDisposables.h"
#include "screens/notificationdetails/NotificationDetailsArgs.h"
#include "screens/notificationdetails/UserActionOptionsModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>

class NotificationContentVM;
class SpecificNotificationActionOptionsRepo;

// One notification and what the user may do with it: the action options the
// server offers (from its action-options repository) and the status actions,
// each sent after the notification was marked viewed.
class NotificationDetailsVM : public QObject, public SubscriptionDisposables
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the details screen's route")
    Q_PROPERTY(QString notificationId READ notificationId CONSTANT)
    Q_PROPERTY(bool popOnClose READ popOnClose CONSTANT)
    Q_PROPERTY(NotificationContentVM *content READ content CONSTANT)
    Q_PROPERTY(QmlDataState optionsState READ optionsState NOTIFY actionOptionsChanged)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY actionOptionsChanged)
    Q_PROPERTY(bool canEscalate READ canEscalate NOTIFY actionOptionsChanged)
    Q_PROPERTY(bool canReset READ canReset NOTIFY actionOptionsChanged)
    Q_PROPERTY(bool canComplete READ canComplete NOTIFY actionOptionsChanged)
    Q_PROPERTY(bool showClose READ popOnClose CONSTANT)
    Q_PROPERTY(bool hasEscalationLevel READ hasEscalationLevel NOTIFY actionOptionsChanged)
    Q_PROPERTY(int escalationLevel READ escalationLevel NOTIFY actionOptionsChanged)
    Q_PROPERTY(bool hasAcceptedBy READ hasAcceptedBy NOTIFY actionOptionsChanged)
    Q_PROPERTY(QString acceptedBy READ acceptedBy NOTIFY actionOptionsChanged)
    Q_PROPERTY(int acceptedCount READ acceptedCount NOTIFY actionOptionsChanged)
    Q_PROPERTY(bool isUndeliverable READ isUndeliverable NOTIFY actionOptionsChanged)
    Q_PROPERTY(bool isSpecificLocationRequired READ isSpecificLocationRequired NOTIFY actionOptionsChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY actionOptionsChanged)
    // Bit (1 << type) of each NotificationActionButtonType whose action runs.
    Q_PROPERTY(int busyActions READ busyActions NOTIFY busyActionsChanged)
    // The actions on the notification are offered once it has been shown.
    Q_PROPERTY(bool contentLoaded READ isContentLoaded NOTIFY contentLoadedChanged)
public:
    enum NotificationActionButtonType { Accept, Escalate, More, Close, Reset, Complete };
    Q_ENUM(NotificationActionButtonType)

    explicit NotificationDetailsVM(NotificationDetailsArgs args, QObject *parent = nullptr);
    ~NotificationDetailsVM() override;

    MyValueNotifier<DataState<UserActionOptionsModel>> actionOptions{DataState<UserActionOptionsModel>::loading()};

    const NotificationDetailsArgs &args() const { return _args; }
    const QString &notificationId() const { return _args.notificationId; }
    bool popOnClose() const { return _args.popOnClose; }
    NotificationContentVM *content() const { return _content.get(); }
    bool isContentLoaded() const { return _isContentLoaded; }
    bool isActive() const { return _isActive; }

    QmlDataState optionsState() const { return QmlDataState::from(actionOptions.value()); }
    bool canAccept() const { return _options().canAccept; }
    bool canEscalate() const { return _options().canEscalate; }
    bool canReset() const { return _options().canReset; }
    bool canComplete() const { return _options().canComplete; }
    bool hasEscalationLevel() const { return _options().escalationLevel.has_value(); }
    int escalationLevel() const { return int(_options().escalationLevel.value_or(0)); }
    bool hasAcceptedBy() const { return _options().acceptedBy.has_value(); }
    QString acceptedBy() const { return _options().acceptedBy.value_or(QString()); }
    int acceptedCount() const { return int(_options().acceptedCount.value_or(0)); }
    bool isUndeliverable() const { return _options().isUndeliverable; }
    bool isSpecificLocationRequired() const;
    QString errorText() const;
    int busyActions() const { return _busyActions; }

    QCoro::Task<NetworkResponse<void>> acceptNotification();
    QCoro::Task<NetworkResponse<void>> escalateNotification();
    QCoro::Task<NetworkResponse<void>> resetNotification();
    QCoro::Task<NetworkResponse<void>> completeNotification();
    // Viewed before acting: fails while the content is not shown, succeeds
    // at once for an inactive notification.
    QCoro::Task<NetworkResponse<void>> ensureMarkedAsViewed();
    // Every content state that is not loading.
    void onDataResult(bool hasData);

    // A button press: runs the action under the button's busy flag; a
    // failure shows a snackbar, a success goes back on a page of its own,
    // both only while the screen is still there.
    Q_INVOKABLE void pressAction(int type) { _press(type); }
    // The status line opens the history; the notification counts as viewed.
    Q_INVOKABLE void onStatusLineTapped() { ensureMarkedAsViewed(); }

    QCoro::Task<void> press(NotificationActionButtonType type) { return _press(type); }

    void dispose() override;
    bool isDisposed() const { return _disposed; }

signals:
    void actionOptionsChanged();
    void contentLoadedChanged();
    void busyActionsChanged();

private:
    void _convertOptions();
    const UserActionOptionsModel &_options() const;
    QCoro::Task<NetworkResponse<void>> _sendStatus(NotificationStatus status);
    QCoro::Task<void> _press(int type);
    void _setBusy(int type, bool busy);

    const NotificationDetailsArgs _args;
    std::shared_ptr<SpecificNotificationActionOptionsRepo> _repo;
    MyValueNotifier<DataState<NotificationDetailsDto>>::ListenerId _repoListener = 0;
    std::unique_ptr<NotificationContentVM> _content;
    bool _isContentLoaded = false;
    bool _isActive = false;
    int _busyActions = 0;
    bool _disposed = false;
};
