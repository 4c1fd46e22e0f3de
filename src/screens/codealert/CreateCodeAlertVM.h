#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "api/wire/NotificationServiceEnums.h"
#include "core/DataState.h"
#include "core/NetworkResponse.h"
#include "core/PropertyNotifier.h"
#include "screens/codealert/SelectLocationDataModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <optional>

// The code-alert form: the chosen code, the location narrowed through
// facility, unit and room (each choice loads the lists below it), an
// optional message, and the create button's state. Posts the alert to the
// unified consumer, which notifies the location's staff.
class CreateCodeAlertVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the code-alert screen's route")
    // The codes offered, in order: [{categoryId, name}].
    Q_PROPERTY(QVariantList codes READ codes CONSTANT)
    Q_PROPERTY(QString selectedCategoryId READ selectedCategoryId NOTIFY selectedCodeChanged)
    Q_PROPERTY(QmlDataState locationState READ qmlLocationState NOTIFY locationChanged)
    Q_PROPERTY(bool noAccess READ noAccess NOTIFY locationChanged)
    Q_PROPERTY(QStringList facilityNames READ facilityNames NOTIFY locationChanged)
    Q_PROPERTY(QStringList unitNames READ unitNames NOTIFY locationChanged)
    Q_PROPERTY(QStringList roomNames READ roomNames NOTIFY locationChanged)
    Q_PROPERTY(QString selectedFacilityName READ selectedFacilityName NOTIFY locationChanged)
    Q_PROPERTY(QString selectedUnitName READ selectedUnitName NOTIFY locationChanged)
    Q_PROPERTY(QString selectedRoomName READ selectedRoomName NOTIFY locationChanged)
    // "Create Code Blue alert for Ward 3?", empty without a code or a location name.
    Q_PROPERTY(QString confirmationText READ confirmationText NOTIFY confirmationChanged)
    Q_PROPERTY(ButtonState buttonState READ buttonStateValue NOTIFY buttonStateChanged)
public:
    enum class ButtonState { disabled, enabled, loading };
    Q_ENUM(ButtonState)

    using LocationState = DataState<SelectLocationDataModel>;

    explicit CreateCodeAlertVM(QObject *parent = nullptr);
    ~CreateCodeAlertVM() override;

    PropertyNotifier<std::optional<NotificationCategoryType>> selectedCode{
        this, &CreateCodeAlertVM::selectedCodeChanged, std::nullopt};
    PropertyNotifier<LocationState> locationState{this, &CreateCodeAlertVM::locationChanged, LocationState::loading()};
    PropertyNotifier<ButtonState> buttonState{this, &CreateCodeAlertVM::buttonStateChanged, ButtonState::disabled};

    void selectCode(std::optional<NotificationCategoryType> code);
    void selectFacility(const std::optional<FacilityDto> &facility);
    void selectUnit(const std::optional<UnitDto> &unit);
    void selectRoom(const std::optional<RoomDto> &room);
    Q_INVOKABLE void refreshLocationSelection();
    Q_INVOKABLE void setMessage(const QString &text);
    const std::optional<QString> &message() const { return _message; }
    // The selected room's name, else the unit's, the facility's, the enterprise's.
    std::optional<QString> selectedLocationName() const;

    // Posts the alert: ok with status 0, or status 0 and why nothing was
    // sent, or the failed post's status and error.
    QCoro::Task<NetworkResponse<void>> createCodeAlert();

    // For the screen: entries by position, -1 for none.
    Q_INVOKABLE void selectCodeAt(int index);
    Q_INVOKABLE void selectFacilityAt(int index);
    Q_INVOKABLE void selectUnitAt(int index);
    Q_INVOKABLE void selectRoomAt(int index);
    // The create button: closes the form after a post, else says why.
    Q_INVOKABLE void onCreateClicked() { _tryCreateCodeAlert(); }

    QVariantList codes() const;
    QString selectedCategoryId() const;
    QmlDataState qmlLocationState() const { return QmlDataState::from(locationState.value()); }
    bool noAccess() const;
    QStringList facilityNames() const;
    QStringList unitNames() const;
    QStringList roomNames() const;
    QString selectedFacilityName() const;
    QString selectedUnitName() const;
    QString selectedRoomName() const;
    QString confirmationText() const;
    ButtonState buttonStateValue() const { return buttonState.value(); }

    void dispose();

signals:
    void selectedCodeChanged();
    void locationChanged();
    void confirmationChanged();
    void buttonStateChanged();

private:
    const SelectLocationDataModel *_model() const;
    void _publish(SelectLocationDataModel model);
    QCoro::Task<void> _getTheTopology();
    void _calculateButtonState();
    QCoro::Task<void> _tryCreateCodeAlert();

    std::optional<QString> _message;
    // Only the newest fetch's answer is applied.
    int _fetchGeneration = 0;
    bool _posting = false;
    // While a post runs: the line that names what is being posted, whatever
    // is chosen meanwhile.
    std::optional<QString> _postingConfirmation;
    bool _disposed = false;
};
