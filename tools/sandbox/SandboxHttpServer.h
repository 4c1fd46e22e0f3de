#pragma once

#include "SandboxRequest.h"
#include "SandboxResponse.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QString>

#include <functional>

class QTcpServer;

// HTTP/1.1 on one loopback address and port, every request handed to one handler
// that answers at once.
class SandboxHttpServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    using Handler = std::function<SandboxResponse(const SandboxRequest &)>;

    explicit SandboxHttpServer(Handler handler, QObject *parent = nullptr);

    // Port 0 picks a free port. On failure, error holds the reason.
    bool listenOn(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const { return _port; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handler _handler;
    quint16 _port = 0;
};
