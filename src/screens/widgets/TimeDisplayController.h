#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/MyValueNotifier.h"

// Whether time displays read relative ("5 minutes ago") or absolute: the
// signed-in user's setting, followed while the display is shown.
class TimeDisplayController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isRelativeTime READ isRelativeTime NOTIFY isRelativeTimeChanged)
public:
    explicit TimeDisplayController(QObject *parent = nullptr);
    ~TimeDisplayController() override;

    bool isRelativeTime() const;

signals:
    void isRelativeTimeChanged();

private:
    MyValueNotifier<bool>::ListenerId _listener = 0;
};
