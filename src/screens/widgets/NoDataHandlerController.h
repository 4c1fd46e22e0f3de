#pragma once

#include "screens/widgets/QmlDataState.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a placeholder for a state without data shows: progress while there is
// neither data nor error (the loading flag is not consulted), nothing when
// there is data, else the error: the status phrase with its code or the
// error's own text, drawn as the network-failure picture for a network error
// outside the compact form.
class NoDataHandlerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QmlDataState state READ state WRITE setState NOTIFY changed)
    Q_PROPERTY(bool isCompact READ isCompact WRITE setIsCompact NOTIFY changed)
    Q_PROPERTY(Display display READ display NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool showsNetworkVisual READ showsNetworkVisual NOTIFY changed)
public:
    enum class Display { Progress, Empty, Error };
    Q_ENUM(Display)

    explicit NoDataHandlerController(QObject *parent = nullptr);

    QmlDataState state() const { return _state; }
    void setState(const QmlDataState &state);
    bool isCompact() const { return _isCompact; }
    void setIsCompact(bool compact);

    Display display() const;
    // Empty unless an error is shown.
    QString message() const;
    bool showsNetworkVisual() const;

    // 499, 502, 503 and 504: the request did not get a usable answer.
    static bool isNetworkErrorCode(int statusCode);

signals:
    void changed();

private:
    QmlDataState _state;
    bool _isCompact = false;
};
