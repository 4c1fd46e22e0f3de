#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "core/PropertyNotifier.h"
#include "core/ReactiveHashSet.h"
#include "core/SubscriptionDisposables.h"
#include "screens/notificationhistory/StatusUpdateListModel.h"
#include "screens/notificationhistory/UpdateHistoryViewMgr.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>

class SpecificNotificationUpdateStreamRepo;

// The update history sheet of one notification: loaded from the history
// service, kept live from the notification's update topics, filtered to one
// location level and shown in full or as a summary. Made by the sheet (with
// `notificationId` set) or, in tests, with the id.
class NotificationHistoryDetailsVM : public QObject, public QQmlParserStatus, public SubscriptionDisposables
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString notificationId READ notificationId WRITE setNotificationId NOTIFY notificationIdChanged)
    Q_PROPERTY(QmlDataState listState READ listState NOTIFY listStateChanged)
    Q_PROPERTY(StatusUpdateListModel *items READ items CONSTANT)
    Q_PROPERTY(int viewType READ viewTypeValue NOTIFY viewTypeChanged)
    Q_PROPERTY(int selectedLevel READ selectedLevelValue NOTIFY selectedLevelChanged)
    // [{level, label}] of the levels found, highest first.
    Q_PROPERTY(QVariantList availableLevels READ availableLevelsValue NOTIFY availableLevelsChanged)
public:
    explicit NotificationHistoryDetailsVM(QObject *parent = nullptr);
    explicit NotificationHistoryDetailsVM(QString notificationId, QObject *parent = nullptr);
    ~NotificationHistoryDetailsVM() override;

    PropertyNotifier<HistoryViewType> viewType{this, &NotificationHistoryDetailsVM::viewTypeChanged,
                                               HistoryViewType::summary};
    PropertyNotifier<NotificationLocationLevel> selectedLevel{
        this, &NotificationHistoryDetailsVM::selectedLevelChanged, NotificationLocationLevel::all};
    ReactiveHashSet<NotificationLocationLevel> availableLevels;
    UpdateHistoryViewMgr viewMgr;

    const QString &notificationId() const { return _notificationId; }
    void setNotificationId(const QString &id);
    const QString &pureNotificationId() const { return _pureNotificationId; }
    QmlDataState listState() const { return QmlDataState::from(viewMgr.displayedList.state()); }
    StatusUpdateListModel *items() { return &_items; }
    int viewTypeValue() const { return int(viewType.value()); }
    int selectedLevelValue() const { return int(selectedLevel.value()); }
    QVariantList availableLevelsValue() const;

    // Loading again from the start (the retry action).
    Q_INVOKABLE void refresh() { _refresh(); }
    Q_INVOKABLE void onSegmentChanged(int viewType);
    // A level's number in NotificationLocationLevel order; others are ignored.
    Q_INVOKABLE void onLocationLevelChanged(int level);

    QCoro::Task<void> load();
    void dispose() override;
    bool isDisposed() const { return _disposed; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void notificationIdChanged();
    void listStateChanged();
    void viewTypeChanged();
    void selectedLevelChanged();
    void availableLevelsChanged();

private:
    void _start();
    QCoro::Task<void> _refresh();
    void _onUpdate(const MyNotificationUpdateDto &update);
    bool _isOwnUpdate(const QString &id) const;

    QString _notificationId;
    QString _pureNotificationId;
    QStringList _followedIds;
    StatusUpdateListModel _items;
    std::shared_ptr<SpecificNotificationUpdateStreamRepo> _updateStream;
    bool _started = false;
    bool _disposed = false;
    // Numbers the loads: only the latest one's answer shows.
    int _loads = 0;
};
