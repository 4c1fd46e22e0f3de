#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the enterprise, facility and unit screens carry: the location's id
// and, when the link gave one, its name. Nothing to dispose: the tabs own
// their view models.
class LocationDetailsVMBase : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString locationId READ locationId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    // The LocationType number of the title's label.
    Q_PROPERTY(int locationType READ locationType CONSTANT)
public:
    const QString &locationId() const { return _id; }
    const std::optional<QString> &locationName() const { return _name; }
    // The name, or the id when no name was given.
    QString title() const { return _name.value_or(_id); }
    virtual int locationType() const = 0;

protected:
    LocationDetailsVMBase(QString id, std::optional<QString> name, QObject *parent)
        : QObject(parent), _id(std::move(id)), _name(std::move(name))
    {
    }

private:
    const QString _id;
    const std::optional<QString> _name;
};
