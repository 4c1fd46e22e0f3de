#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "core/DataState.h"
#include "core/MyValueNotifier.h"
#include "core/SubscriptionDisposables.h"
#include "repositories/NotificationDataContainer.h"
#include "screens/notificationdetails/NotificationDetailsArgs.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

class SpecificNotificationContentRepo;

// The content of one notification in the shape of its type. The details
// screen's view model makes one; the undeliverable view makes one in QML for
// the notification that was not delivered (`notificationId` and
// `notificationType` set, started when complete).
class NotificationContentVM : public QObject, public QQmlParserStatus, public SubscriptionDisposables
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString notificationId READ notificationId WRITE setNotificationId NOTIFY contentChanged)
    // A NotificationType number; -1 (the default) asks the server.
    Q_PROPERTY(int notificationType READ notificationTypeValue WRITE setNotificationType NOTIFY contentChanged)
    Q_PROPERTY(QmlDataState state READ state NOTIFY contentChanged)
    // The shown content's NotificationType number, -1 while there is none.
    Q_PROPERTY(int contentType READ contentType NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contentChanged)
    Q_PROPERTY(QString categoryId READ categoryId NOTIFY contentChanged)
    Q_PROPERTY(QString locationName READ locationName NOTIFY contentChanged)
    Q_PROPERTY(int locationType READ locationType NOTIFY contentChanged)
    Q_PROPERTY(QDateTime time READ time NOTIFY contentChanged)
    Q_PROPERTY(QString message READ message NOTIFY contentChanged)
    Q_PROPERTY(QString labResult READ labResult NOTIFY contentChanged)
    // [{name, rangeText, valueText, position, inRange}], sorted by name.
    Q_PROPERTY(QVariantList labRanges READ labRanges NOTIFY contentChanged)
    Q_PROPERTY(QString alarmText READ alarmText NOTIFY contentChanged)
    Q_PROPERTY(QColor alarmColor READ alarmColor NOTIFY contentChanged)
    // [{label, low, high, value, color, hasColor, isError}], in tile order.
    Q_PROPERTY(QVariantList numericValues READ numericValues NOTIFY contentChanged)
    Q_PROPERTY(QString undeliveredReason READ undeliveredReason NOTIFY contentChanged)
    Q_PROPERTY(QString undeliveredNotificationId READ undeliveredNotificationId NOTIFY contentChanged)
    Q_PROPERTY(int undeliveredNotificationType READ undeliveredNotificationType NOTIFY contentChanged)
public:
    using LoadedResult = std::function<void(const DataState<NotificationDataContainer> &)>;

    explicit NotificationContentVM(QObject *parent = nullptr);
    NotificationContentVM(NotificationDetailsArgs args, LoadedResult onLoadedResult, QObject *parent = nullptr);
    ~NotificationContentVM() override;

    MyValueNotifier<DataState<NotificationDataContainer>> contentState{
        DataState<NotificationDataContainer>::loading()};

    const QString &notificationId() const { return _args.notificationId; }
    void setNotificationId(const QString &id);
    int notificationTypeValue() const { return _args.type ? int(*_args.type) : -1; }
    void setNotificationType(int type);

    QmlDataState state() const { return QmlDataState::from(contentState.value()); }
    int contentType() const;
    QString title() const;
    QString subtitle() const;
    QString categoryId() const;
    QString locationName() const;
    int locationType() const;
    QDateTime time() const;
    QString message() const;
    QString labResult() const;
    QVariantList labRanges() const;
    QString alarmText() const;
    QColor alarmColor() const;
    QVariantList numericValues() const;
    QString undeliveredReason() const;
    QString undeliveredNotificationId() const;
    int undeliveredNotificationType() const;

    // The retry action.
    Q_INVOKABLE void refreshNotificationData() { _refresh(); }

    void dispose() override;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void contentChanged();

private:
    void _start();
    QCoro::Task<void> _resolveAndAcquire();
    QCoro::Task<void> _refresh();
    void _onRepoState();
    const BaseDataDto *_baseData() const;
    template <typename Content>
    const Content *_content() const;

    NotificationDetailsArgs _args;
    LoadedResult _onLoadedResult;
    std::shared_ptr<SpecificNotificationContentRepo> _repo;
    MyValueNotifier<DataState<NotificationDataContainer>>::ListenerId _repoListener = 0;
    bool _started = false;
    bool _disposed = false;
    // The value lists as the screen was last given them; dropped when the
    // content changes.
    mutable std::optional<QVariantList> _labRanges;
    mutable QString _labRangesLocale;
    mutable std::optional<QVariantList> _numericValues;
};
