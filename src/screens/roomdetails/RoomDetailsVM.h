#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "core/PropertyNotifier.h"

#include <memory>
#include <optional>

class MultipleLocationPatientAssignmentRepo;
#include "screens/roomdetails/RoomPatientDetailsVM.h"

// The room screen: its title with the patient lying there, followed live,
// and the patient tab's own view model.
class RoomDetailsVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the room screen's route")
    Q_PROPERTY(QString roomId READ roomId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariant patientName READ patientNameValue NOTIFY patientNameChanged)
    Q_PROPERTY(RoomPatientDetailsVM *patientDetails READ patientDetails CONSTANT)
public:
    RoomDetailsVM(QString roomId, std::optional<QString> roomName, QObject *parent = nullptr);
    ~RoomDetailsVM() override;

    PropertyNotifier<std::optional<QString>> patientName{this, &RoomDetailsVM::patientNameChanged, std::nullopt};

    QString roomId() const { return _roomId; }
    // The room's name, or its id when none was given.
    QString title() const { return _roomName.value_or(_roomId); }
    QVariant patientNameValue() const;
    RoomPatientDetailsVM *patientDetails() const { return _patientDetails.get(); }

    void dispose();

signals:
    void patientNameChanged();

private:
    void _onPatientDetails(bool forced);

    const QString _roomId;
    const std::optional<QString> _roomName;
    std::shared_ptr<MultipleLocationPatientAssignmentRepo> _assignments;
    std::unique_ptr<RoomPatientDetailsVM> _patientDetails;
    quint64 _assignmentsListener = 0;
    bool _disposed = false;
};
