#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "core/SubscriptionGroup.h"

class GlobalTimeDisplayUpdater;

// The text of a relative time display ("Now", "5 minutes ago"), refreshed on
// every tick of the shared updater, which it holds from creation to
// destruction; and the full date and time with seconds for its tooltip.
class RelativeTimeDisplayController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime time READ time WRITE setTime NOTIFY textChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString fullText READ fullText NOTIFY textChanged)
public:
    explicit RelativeTimeDisplayController(QObject *parent = nullptr);
    ~RelativeTimeDisplayController() override;

    QDateTime time() const { return _time; }
    void setTime(const QDateTime &time);
    QString text() const;
    QString fullText() const;

signals:
    void textChanged();

private:
    QDateTime _time;
    std::shared_ptr<GlobalTimeDisplayUpdater> _updater;
    SubscriptionGroup _subscriptions;
};
