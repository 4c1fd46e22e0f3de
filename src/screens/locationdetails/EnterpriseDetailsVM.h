#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "screens/locationdetails/LocationDetailsVMBase.h"

// The enterprise screen's id and name.
class EnterpriseDetailsVM : public LocationDetailsVMBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the enterprise screen's route")
public:
    EnterpriseDetailsVM(QString enterpriseId, std::optional<QString> enterpriseName, QObject *parent = nullptr)
        : LocationDetailsVMBase(std::move(enterpriseId), std::move(enterpriseName), parent)
    {
    }

    const QString &enterpriseId() const { return locationId(); }
    const std::optional<QString> &enterpriseName() const { return locationName(); }
    int locationType() const override { return 1; }
};
