#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/EscalationDelayUnitType.h"
#include "core/MyValueNotifier.h"

#include <memory>

class NotificationProfileSettingsRepo;

struct NotificationDelayConfigArgs
{
    QString profileId;
    QString categoryId;
    int escalationLevel = 0;
    int delayInSeconds = 0;
};

struct NotificationDelayState
{
    bool isEnabled = false;
    int value = 0;
    EscalationDelayUnitType unit = EscalationDelayUnitType::seconds;
    bool operator==(const NotificationDelayState &) const = default;
};

// The delay of one level of one category while its dialog is open. Nothing
// is sent while it is open; closing it, however it closes, sends the new
// delay once when it differs from the delay it opened with.
class NotificationDelayConfigVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by NotificationDelayConfigDialog")
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY delayChanged)
    Q_PROPERTY(int value READ value NOTIFY delayChanged)
    // 0 seconds, 1 minutes.
    Q_PROPERTY(int unit READ unit NOTIFY delayChanged)
    Q_PROPERTY(QStringList unitTexts READ unitTexts CONSTANT)
public:
    explicit NotificationDelayConfigVM(NotificationDelayConfigArgs args, QObject *parent = nullptr);
    ~NotificationDelayConfigVM() override;

    const NotificationDelayConfigArgs args;
    MyValueNotifier<NotificationDelayState> delay;

    bool isEnabled() const { return delay.value().isEnabled; }
    int value() const { return delay.value().value; }
    int unit() const { return int(delay.value().unit); }
    QStringList unitTexts() const;

    Q_INVOKABLE void setEnableDelay(bool enabled);
    Q_INVOKABLE void setDelayValue(int value);
    void setDelayUnit(EscalationDelayUnitType unit);
    // The minutes text of the current language chooses minutes, any other seconds.
    Q_INVOKABLE void setDelayUnitText(const QString &text);
    Q_INVOKABLE void close();

    // The seconds the dialog stands for now.
    int delayInSeconds() const;
    void dispose();

signals:
    void delayChanged();

private:
    std::shared_ptr<NotificationProfileSettingsRepo> _profileSettingRepo;
    bool _disposed = false;
};

class RoutePage;

// The dialog of a level's delay, opened from the matrix.
class NotificationDelayConfigDialog
{
public:
    static RoutePage route(NotificationDelayConfigArgs args);
    static void show(NotificationDelayConfigArgs args);
};
