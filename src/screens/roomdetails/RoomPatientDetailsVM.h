#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "api/rest/RestResponse.h"
#include "api/wire/ProfileRecords.h"
#include "core/DataState.h"
#include "core/NetworkResponse.h"
#include "core/PropertyNotifier.h"
#include "core/SubscriptionGroup.h"
#include "screens/roomdetails/ButtonStateModel.h"
#include "screens/roomdetails/PatientDetailsModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>
#include <utility>
#include <vector>

class LocationNotificationSettingsRepo;
class MultipleLocationPatientAssignmentRepo;

// The patient tab of a room: the form of the room's patient, admit, update
// and discharge, and the notification profiles the room offers. Reports of
// the room's patient never overwrite unsaved edits (fields not edited take
// the reported values); a report that the room is empty does.
class RoomPatientDetailsVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the room screen")
    Q_PROPERTY(QmlDataState formState READ formState NOTIFY formChanged)
    Q_PROPERTY(int formGeneration READ formGeneration NOTIFY formChanged)
    Q_PROPERTY(QString firstName READ firstName NOTIFY formChanged)
    Q_PROPERTY(QString lastName READ lastName NOTIFY formChanged)
    Q_PROPERTY(QString dateOfBirthText READ dateOfBirthText NOTIFY formChanged)
    // The picker's start: {year, month, day}, or none.
    Q_PROPERTY(QVariantList dateOfBirthParts READ dateOfBirthParts NOTIFY formChanged)
    Q_PROPERTY(QString mrn READ mrn NOTIFY formChanged)
    Q_PROPERTY(QString ssn READ ssn NOTIFY formChanged)
    Q_PROPERTY(QString alternateId READ alternateId NOTIFY formChanged)
    Q_PROPERTY(QVariant notificationProfileId READ notificationProfileIdValue NOTIFY formChanged)
    Q_PROPERTY(int admitState READ admitState NOTIFY buttonStatesChanged)
    Q_PROPERTY(int updateState READ updateState NOTIFY buttonStatesChanged)
    Q_PROPERTY(int dischargeState READ dischargeState NOTIFY buttonStatesChanged)
    // A failed load while the form is shown: its error, beside the form.
    Q_PROPERTY(QmlDataState loadErrorState READ loadErrorState NOTIFY loadErrorChanged)
    // The entry of the profile list that the form names, -1 for none.
    Q_PROPERTY(int profileIndex READ profileIndex NOTIFY profileIndexChanged)
    Q_PROPERTY(QmlDataState profilesState READ profilesState NOTIFY profilesChanged)
    Q_PROPERTY(QVariantList profiles READ profileEntries NOTIFY profilesChanged)
public:
    explicit RoomPatientDetailsVM(QString roomId, QObject *parent = nullptr);
    ~RoomPatientDetailsVM() override;

    PropertyNotifier<DataState<PatientDetailsModel>> formDetails{this, &RoomPatientDetailsVM::formChanged,
                                                                 DataState<PatientDetailsModel>::loading()};
    PropertyNotifier<ButtonStateModel> buttonStates{this, &RoomPatientDetailsVM::buttonStatesChanged,
                                                    ButtonStateModel::initial()};
    PropertyNotifier<DataState<std::vector<NotificationProfileDescriptionDto>>> profilesData{
        this, &RoomPatientDetailsVM::profilesChanged,
        DataState<std::vector<NotificationProfileDescriptionDto>>::loading()};

    const QString &roomId() const { return _roomId; }
    const PatientDetailsModel &storedDetails() const { return _stored; }
    int formGeneration() const { return _generation; }

    QmlDataState formState() const { return QmlDataState::from(formDetails.value()); }
    QString firstName() const { return form().firstName; }
    QString lastName() const { return form().lastName; }
    QString dateOfBirthText() const;
    QDate dateOfBirthDate() const;
    QVariantList dateOfBirthParts() const;
    QString mrn() const { return form().mrn; }
    QString ssn() const { return form().ssn; }
    QString alternateId() const { return form().alternateId; }
    QVariant notificationProfileIdValue() const;
    int admitState() const { return int(buttonStates.value().admit); }
    int updateState() const { return int(buttonStates.value().update); }
    int dischargeState() const { return int(buttonStates.value().discharge); }
    QmlDataState loadErrorState() const { return QmlDataState::from(_loadError.value()); }
    int profileIndex() const;
    QmlDataState profilesState() const { return QmlDataState::from(profilesData.value()); }
    // Each {id, name}; the default entry last.
    QVariantList profileEntries() const;

    // One field of the form changed ("firstName", "lastName", "mrn", "ssn",
    // "alternateId", "notificationProfileId").
    Q_INVOKABLE void setField(const QString &field, const QString &value);
    // The picker's day, kept as midnight UTC of that calendar day.
    Q_INVOKABLE void setDateOfBirth(int year, int month, int day);
    // The buttons' presses (after the form validated): the operation, and its
    // failure as a snackbar while the tab is shown.
    Q_INVOKABLE void onAdmitPressed();
    Q_INVOKABLE void onUpdatePressed();
    Q_INVOKABLE void onDischargePressed();
    Q_INVOKABLE void reloadPatientDetails();
    // Loads the room again and keeps the form (the retry beside the form).
    Q_INVOKABLE void retryAssignments();
    Q_INVOKABLE void reloadProfileSettings();

    void updateLocalPatientDetails(PatientDetailsModel model);
    QCoro::Task<NetworkResponse<QString>> admitPatient();
    QCoro::Task<NetworkResponse<void>> updatePatient();
    QCoro::Task<NetworkResponse<void>> dischargePatient();

    void dispose();

signals:
    void formChanged();
    void buttonStatesChanged();
    void profilesChanged();
    void loadErrorChanged();
    void profileIndexChanged();

private:
    const PatientDetailsModel &form() const;
    void _onPatientDetails(bool forced);
    void _showLoadError(const QVariant &error, int statusCode);
    void _setPatientDetails(std::optional<PatientDetailsModel> model);
    void _setNewPatientDetails(PatientDetailsModel model);
    void _calculateButtonStates();
    void _tellAnotherPatient();
    QCoro::Task<void> _onProfilesUpdated();
    // Marks a request on its way: its buttons stay busy until it answers.
    void _beginRequest();
    // Whether the view model is still here and not disposed once the request
    // begun answers (when not, nothing else of it may be touched), and the answer.
    template <typename T>
    QCoro::Task<std::pair<bool, RestResponse<T>>> _answerOf(QCoro::Task<RestResponse<T>> request);
    // What a button's failed request returns, its buttons settled.
    template <typename T>
    NetworkResponse<T> _failed(const RestResponse<T> &response);
    template <typename T>
    void _reportFailure(const NetworkResponse<T> &response);
    // Shows the failure of a pressed button's request once it ends.
    template <typename T>
    void _reportFailureOf(QCoro::Task<NetworkResponse<T>> task);

    const QString _roomId;
    // None, or the error of a load that failed while the form was shown.
    PropertyNotifier<DataState<bool>> _loadError{this, &RoomPatientDetailsVM::loadErrorChanged, DataState<bool>()};
    PatientDetailsModel _stored;
    int _generation = 0;
    bool _reported = false;
    // An admit, update or discharge on its way: its buttons stay busy.
    bool _requestRunning = false;
    bool _admitting = false;
    // A load of the room runs (the one that adding a room whose last load
    // failed starts, or a reload): progress, not its last error, until it
    // answers.
    bool _ownReloadRunning = false;
    bool _disposed = false;
    std::shared_ptr<MultipleLocationPatientAssignmentRepo> _assignments;
    std::shared_ptr<LocationNotificationSettingsRepo> _settings;
    quint64 _assignmentsListener = 0;
    quint64 _profilesGeneration = 0;
    SubscriptionGroup _subscriptions;
};
