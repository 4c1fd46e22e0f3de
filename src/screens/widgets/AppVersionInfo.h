#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

// The application's package information for one version text: asked of the
// platform (HardwareServiceFactory) when made, loading until it answers.
class AppVersionInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasVersion READ hasVersion NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    explicit AppVersionInfo(QObject *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    bool hasVersion() const { return _hasVersion; }
    QString version() const { return _version; }
    // Why no version arrived; empty when nothing says why.
    QString error() const { return _error; }

signals:
    void changed();

private:
    QCoro::Task<void> _load();

    bool _isLoading = true;
    bool _hasVersion = false;
    QString _version;
    QString _error;
};
