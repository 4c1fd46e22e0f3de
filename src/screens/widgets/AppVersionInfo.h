#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The application's package information for QML: its version text.
class AppVersionInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    explicit AppVersionInfo(QObject *parent = nullptr) : QObject(parent) {}

    // The version the program was built as; empty when unknown.
    static QString version();
};
