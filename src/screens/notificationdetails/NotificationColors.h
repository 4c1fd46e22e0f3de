/*
 * Gives QML four notification colours as read-only properties of a singleton. They are CONSTANT: a
 * binding reads the value without a change signal and would not follow a later change.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The notification colours for the screens' QML.
class NotificationColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accepted READ accepted CONSTANT)
    Q_PROPERTY(QColor stateChange READ stateChange CONSTANT)
    Q_PROPERTY(QColor ended READ ended CONSTANT)
    Q_PROPERTY(QColor endedError READ endedError CONSTANT)
public:
    using QObject::QObject;
    static QColor accepted();
    static QColor stateChange();
    static QColor ended();
    static QColor endedError();
};
