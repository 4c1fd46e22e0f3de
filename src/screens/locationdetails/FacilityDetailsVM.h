#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "screens/locationdetails/LocationDetailsVMBase.h"

// The facility screen's id and name.
class FacilityDetailsVM : public LocationDetailsVMBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the facility screen's route")
public:
    FacilityDetailsVM(QString facilityId, std::optional<QString> facilityName, QObject *parent = nullptr)
        : LocationDetailsVMBase(std::move(facilityId), std::move(facilityName), parent)
    {
    }

    const QString &facilityId() const { return locationId(); }
    const std::optional<QString> &facilityName() const { return locationName(); }
    int locationType() const override { return 2; }
};
