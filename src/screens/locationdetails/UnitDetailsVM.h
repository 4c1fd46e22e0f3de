#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "screens/locationdetails/LocationDetailsVMBase.h"

// The unit screen's id and name.
class UnitDetailsVM : public LocationDetailsVMBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the unit screen's route")
public:
    UnitDetailsVM(QString unitId, std::optional<QString> unitName, QObject *parent = nullptr)
        : LocationDetailsVMBase(std::move(unitId), std::move(unitName), parent)
    {
    }

    const QString &unitId() const { return locationId(); }
    const std::optional<QString> &unitName() const { return locationName(); }
    int locationType() const override { return 3; }
};
