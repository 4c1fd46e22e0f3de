/*
 * Turns each HTTP request into a plain SandboxRequest and writes back what a single handler
 * returns. listenOn opens the port and binds it to the base class, which from then on calls
 * handleRequest for incoming requests. The handler runs synchronously inside that call, so a slow
 * one holds up the event loop of the server's thread.
 */
#include "SandboxHttpServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QUrl>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

SandboxRequest toSandboxRequest(const QHttpServerRequest &request)
{
    SandboxRequest out;
    out.method = methodName(request.method());
    const QUrl url = request.url();
    out.path = url.path(QUrl::FullyEncoded);
    // Split before decoding, so an encoded "/" stays inside its segment.
    const QStringList raw = out.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // For "/patient/a%2Fb/" the split yields "patient" and "a%2Fb", and decoding gives "patient"
    // and "a/b". Empty parts from doubled or trailing slashes are dropped, while out.path keeps
    // the encoded text.
    for (const QString &segment : raw)
        out.segments << QUrl::fromPercentEncoding(segment.toUtf8());
    out.query = QUrlQuery(url);
    out.headers = request.headers();
    out.body = request.body();
    return out;
}

} // namespace

SandboxHttpServer::SandboxHttpServer(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent)
    , _handler(std::move(handler))
{
}

bool SandboxHttpServer::listenOn(const QHostAddress &address, quint16 port, QString *error)
{
    auto *tcp = new QTcpServer(this);
    if (!tcp->listen(address, port)) {
        if (error)
            *error = QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(tcp->errorString());
        // The parent would otherwise keep each failed server until its own destruction. The error
        // text is read above, before the object goes.
        delete tcp;
        return false;
    }
    // Read back from the socket, since for port 0 the argument does not tell which port was taken.
    _port = tcp->serverPort();
    bind(tcp);
    return true;
}

bool SandboxHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const SandboxResponse answer = _handler(toSandboxRequest(request));
    auto responder = makeResponder(request, socket);
    const auto status = static_cast<QHttpServerResponder::StatusCode>(answer.status);
    if (answer.body.isEmpty())
        responder.write(status);
    else
        responder.write(answer.body, answer.contentType, status);
    // True marks the request as handled, so the base class does not go on to missingHandler.
    return true;
}

void SandboxHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Every request reaches handleRequest, which always answers.
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
