#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "core/DataState.h"
#include "core/PropertyNotifier.h"
#include "screens/homedashboard/LocationItemModel.h"
#include "screens/widgets/QmlDataState.h"

#include <memory>
#include <optional>

class MultipleLocationNotificationsRepo;
class MultipleLocationPatientAssignmentRepo;

// What a dashboard row shows about its location's notifications.
struct LocationItemDetails
{
    int activeNotificationCount = 0;
    // Every one of them accepted or inactive; true for none.
    bool allHandled = false;

    bool operator==(const LocationItemDetails &) const = default;
};

// One dashboard row: the active notification count of its location, whether
// all are handled, and the room's patient, each followed live.
class LocationDashboardItemVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home dashboard's view model")
    Q_PROPERTY(QString locationId READ locationId CONSTANT)
    Q_PROPERTY(QmlDataState detailsState READ detailsState NOTIFY detailsChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY detailsChanged)
    Q_PROPERTY(bool allHandled READ allHandled NOTIFY detailsChanged)
    Q_PROPERTY(QVariant patientName READ patientNameValue NOTIFY patientNameChanged)
public:
    explicit LocationDashboardItemVM(LocationItemModel model, QObject *parent = nullptr);
    ~LocationDashboardItemVM() override;

    PropertyNotifier<DataState<LocationItemDetails>> details{this, &LocationDashboardItemVM::detailsChanged,
                                                             DataState<LocationItemDetails>::loading()};
    PropertyNotifier<std::optional<QString>> patientName{this, &LocationDashboardItemVM::patientNameChanged,
                                                         std::nullopt};

    const LocationItemModel &model() const { return _model; }
    QString locationId() const { return _model.id; }
    QmlDataState detailsState() const { return QmlDataState::from(details.value()); }
    int activeCount() const;
    bool allHandled() const;
    QVariant patientNameValue() const;

    Q_INVOKABLE void onItemTapped();
    // The row's location was renamed.
    Q_INVOKABLE void setName(const QString &name) { _model.name = name; }
    // Gives the location back to the repositories; the object goes later.
    Q_INVOKABLE void dispose();

signals:
    void detailsChanged();
    void patientNameChanged();

private:
    void _updateActiveNotifications(bool forced);
    void _onPatientDetails(bool forced);
    void _release();

    LocationItemModel _model;
    std::shared_ptr<MultipleLocationNotificationsRepo> _notifications;
    std::shared_ptr<MultipleLocationPatientAssignmentRepo> _assignments;
    quint64 _notificationsListener = 0;
    quint64 _assignmentsListener = 0;
    // Its location's last load had failed when the row added it, so the
    // repository is loading it again: progress, not that error, until then.
    bool _ownReloadRunning = false;
    bool _disposed = false;
};
