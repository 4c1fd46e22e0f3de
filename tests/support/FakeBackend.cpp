/*
 * Answers HTTP/1.x requests from handlers kept by method and path, over plain TCP or TLS.
 * onReadyRead() gathers bytes in a buffer per connection, takeRequest() cuts whole requests off
 * it, answerFor() picks the handler, and enqueue() and sendFront() write the answers one at a
 * time. The state of a connection is in _connections, keyed by socket. stop(), forget() and
 * close() remove that entry, so code that has called out looks it up again before going on.
 * listen() stores the address and port that start() reuses after a stop().
 */
#include "FakeBackend.h"

#include <QPointer>
#include <QSslServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace testsupport {

namespace {

// Limit on what is buffered while the end of the headers has not been seen; beyond it the request
// counts as bad.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kChunkBytes = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // An unlisted status still gets a phrase, e.g. "HTTP/1.1 418 Status".
    default: return "Status";
    }
}

// HTTP gives these answers no body; a client would take the extra bytes for the start of the next
// answer on a kept connection.
bool bodyAllowed(int status, bool head)
{
    return !head && status >= 200 && status != 204 && status != 304;
}

} // namespace

// The first header of that name wins. A missing one gives a null array, which takeRequest() relies
// on to treat a missing Content-Length as zero.
QByteArray FakeRequest::header(const QByteArray &name) const
{
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

bool FakeRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

FakeAnswer FakeAnswer::json(const QByteArray &body, int status)
{
    FakeAnswer a;
    a.status = status;
    a.body = body;
    a.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/json"));
    return a;
}

FakeAnswer FakeAnswer::text(const QByteArray &body, int status)
{
    FakeAnswer a;
    a.status = status;
    a.body = body;
    a.headers << qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8"));
    return a;
}

FakeAnswer FakeAnswer::statusOnly(int status)
{
    FakeAnswer a;
    a.status = status;
    return a;
}

FakeAnswer FakeAnswer::dropConnection()
{
    FakeAnswer a;
    a.drop = true;
    return a;
}

// Returns the same answer, as after() and inChunks() do, so calls can be chained:
// json(body).after(50).inChunks().
FakeAnswer &FakeAnswer::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers << qMakePair(name, value);
    return *this;
}

FakeAnswer &FakeAnswer::after(int ms)
{
    delayMs = ms;
    return *this;
}

FakeAnswer &FakeAnswer::inChunks(bool endless)
{
    chunked = true;
    unfinished = endless;
    return *this;
}

FakeBackend::FakeBackend(QObject *parent)
    : QObject(parent),
      _server(std::make_unique<QTcpServer>())
{
    qRegisterMetaType<testsupport::FakeRequest>();
    connect(_server.get(), &QTcpServer::newConnection, this, &FakeBackend::onNewConnection);
}

// Replaces the server by one that is not listening yet, so listen() or start() has to follow.
// Routes and recorded requests stay.
void FakeBackend::useTls(const QSslConfiguration &configuration)
{
    stop();
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    // A TLS connection is handed over once its handshake is done.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, &FakeBackend::onNewConnection);
    _server = std::move(server);
    _tls = true;
}

FakeBackend::~FakeBackend()
{
    stop();
}

// Open connections are dropped first, even when listening then fails.
bool FakeBackend::listen(const QHostAddress &address, quint16 port)
{
    stop();
    // Tests talk to loopback only.
    if (!address.isLoopback())
        return false;
    if (!_server->listen(address, port))
        return false;
    _address = address;
    // With port 0 the system picks one; storing the real number lets start() come back on the same
    // port.
    _port = _server->serverPort();
    return true;
}

bool FakeBackend::start()
{
    if (_server->isListening())
        return true;
    return _server->listen(_address, _port);
}

void FakeBackend::stop()
{
    _server->close();
    // The map is emptied and the signals cut before abort(), which emits disconnected at once and
    // would otherwise run forget() in the middle of this loop.
    const auto sockets = _connections.keys();
    _connections.clear();
    for (QTcpSocket *s : sockets) {
        s->disconnect(this);
        s->abort();
        // Deleted later because stop() may be called from a slot or handler that runs inside this
        // socket's own readyRead.
        s->deleteLater();
    }
}

// The server has no QObject parent, so it would not move along with this object. Qt wants this
// called from the thread the objects live in now.
void FakeBackend::moveToThreadWithServer(QThread *thread)
{
    _server->moveToThread(thread);
    moveToThread(thread);
}

QString FakeBackend::baseUrl() const
{
    const QString host = _address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(_address.toString())
                             : _address.toString();
    return QStringLiteral("%1://%2:%3").arg(_tls ? "https" : "http", host).arg(_port);
}

QUrl FakeBackend::url(const QString &pathAndQuery) const
{
    // Strict parsing makes a malformed path an invalid URL instead of quietly correcting it.
    return QUrl(baseUrl() + pathAndQuery, QUrl::StrictMode);
}

// Methods match in any case, paths only exactly. A method of "*" stays as it is and serves as the
// wildcard key.
QByteArray FakeBackend::routeKey(const QByteArray &method, const QByteArray &path)
{
    return method.toUpper() + ' ' + path;
}

void FakeBackend::on(const QByteArray &method, const QByteArray &path, const FakeAnswer &answer)
{
    on(method, path, [answer](const FakeRequest &) { return answer; });
}

void FakeBackend::on(const QByteArray &method, const QByteArray &path, Handler handler)
{
    // A second handler for the same method and path replaces the first.
    _routes.insert(routeKey(method, path), std::move(handler));
}

void FakeBackend::dropOn(const QByteArray &method, const QByteArray &path)
{
    on(method, path, FakeAnswer::dropConnection());
}

void FakeBackend::remove(const QByteArray &method, const QByteArray &path)
{
    _routes.remove(routeKey(method, path));
}

void FakeBackend::clearRoutes()
{
    _routes.clear();
}

void FakeBackend::setFallback(Handler handler)
{
    _fallback = std::move(handler);
}

QList<FakeRequest> FakeBackend::requestsTo(const QByteArray &method, const QByteArray &path) const
{
    QList<FakeRequest> out;
    for (const auto &r : _requests) {
        if ((method == "*" || r.method == method.toUpper()) && r.path == path)
            out << r;
    }
    return out;
}

int FakeBackend::count(const QByteArray &method, const QByteArray &path) const
{
    return int(requestsTo(method, path).size());
}

bool FakeBackend::waitForRequests(int count, int timeoutMs) const
{
    // Runs the event loop while waiting, so a backend living in the calling thread can still
    // receive. The count is of all recorded requests, not just new ones.
    return QTest::qWaitFor([&] { return _requests.size() >= count; }, timeoutMs);
}

FakeAnswer FakeBackend::answerFor(const FakeRequest &request)
{
    // The exact method goes before "*", then the fallback, then a 404. The path has no query, so
    // "/a?x=1" is answered by the route "/a".
    auto it = _routes.constFind(routeKey(request.method, request.path));
    if (it == _routes.cend())
        it = _routes.constFind(routeKey("*", request.path));
    if (it != _routes.cend())
        return (*it)(request);
    if (_fallback)
        return _fallback(request);
    return FakeAnswer::text("not found", 404);
}

void FakeBackend::onNewConnection()
{
    // One signal can stand for several waiting connections.
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        _connections.insert(socket, Connection{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        // Bytes that came in before readyRead was connected raise no new signal, so they are read
        // here.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void FakeBackend::forget(QTcpSocket *socket)
{
    // Nothing is done for a socket already taken out. An answer still delayed for this one finds
    // no entry and is not sent.
    if (_connections.remove(socket)) {
        socket->disconnect(this);
        socket->deleteLater();
    }
}

void FakeBackend::close(QTcpSocket *socket)
{
    _connections.remove(socket);
    socket->disconnect(this);
    // Whatever is still buffered goes out before the FIN; delete after that.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    // A socket that was already unconnected emits no disconnected signal, so it is deleted from
    // here; a second deleteLater() does no harm.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

// Takes one complete request off the front of the buffer. False with bad unset means more bytes
// are needed: the buffer is left alone and parsed from its start next time. False with bad set
// means it can't be parsed.
bool FakeBackend::takeRequest(QTcpSocket *socket, Connection &c, FakeRequest &out, bool &bad)
{
    bad = false;
    const qsizetype headerEnd = c.buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        bad = c.buffer.size() > kMaxHeaderBytes;
        return false;
    }
    const QList<QByteArray> lines = c.buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        bad = true;
        return false;
    }
    FakeRequest r;
    r.method = requestLine[0];
    r.target = requestLine[1];
    r.version = requestLine[2];
    const qsizetype q = r.target.indexOf('?');
    r.path = q < 0 ? r.target : r.target.left(q);
    r.query = q < 0 ? QByteArray() : r.target.mid(q + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            bad = true;
            return false;
        }
        r.headers << qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }

    qsizetype pos = headerEnd + 4;
    // Chunked coding goes before any Content-Length.
    if (r.header("Transfer-Encoding").toLower().contains("chunked")) {
        QByteArray body;
        while (true) {
            const qsizetype lineEnd = c.buffer.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            // The size is hexadecimal and may carry an extension after a semicolon: "1a;x=y" means
            // 26 bytes.
            const QByteArray sizeField = c.buffer.mid(pos, lineEnd - pos).split(';').value(0).trimmed();
            const qsizetype size = sizeField.toLongLong(&ok, 16);
            if (!ok || size < 0) {
                bad = true;
                return false;
            }
            pos = lineEnd + 2;
            // The search begins at the line break of the size line itself, so a last chunk without
            // trailers is found as well.
            if (size == 0) {
                // Trailers end with an empty line.
                const qsizetype end = c.buffer.indexOf("\r\n\r\n", pos - 2);
                if (end < 0)
                    return false;
                pos = end + 4;
                break;
            }
            // The two extra bytes are the line break that closes each chunk.
            if (c.buffer.size() < pos + size + 2)
                return false;
            body += c.buffer.mid(pos, size);
            pos += size + 2;
        }
        r.body = body;
    } else {
        bool ok = true;
        const QByteArray lengthField = r.header("Content-Length");
        const qsizetype length = lengthField.isNull() ? 0 : lengthField.toLongLong(&ok);
        if (!ok || length < 0) {
            bad = true;
            return false;
        }
        // With the header end at 40 and a length of 5, the body starts at 44 and the buffer must
        // hold 49 bytes.
        if (c.buffer.size() < pos + length) {
            // A client that sent Expect may hold its body back until it gets this. The flag keeps
            // it to once per request, as the headers are parsed again on every read.
            if (!c.continueSent && r.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0) {
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                c.continueSent = true;
            }
            return false;
        }
        r.body = c.buffer.mid(pos, length);
        pos += length;
    }
    // Bytes after this request belong to the next one and stay in the buffer.
    c.buffer.remove(0, pos);
    c.continueSent = false;
    out = std::move(r);
    return true;
}

void FakeBackend::onReadyRead(QTcpSocket *socket)
{
    auto it = _connections.find(socket);
    if (it == _connections.end())
        return;
    it->buffer += socket->readAll();
    // One read may hold several requests. Once one asks to close, later ones are ignored.
    while (!it->closing) {
        FakeRequest request;
        bool bad = false;
        if (!takeRequest(socket, *it, request, bad)) {
            if (bad) {
                // Where the next request would begin can't be known now, so the rest is thrown
                // away and the connection closes after the 400.
                it->buffer.clear();
                enqueue(socket, Pending{FakeAnswer::text("bad request", 400), false, false});
            }
            return;
        }
        // Recorded before the answer is chosen, so dropped requests count too, and a directly
        // connected slot can still change the route for this one.
        _requests << request;
        emit requestReceived(request);
        // A test's slot may have stopped us.
        it = _connections.find(socket);
        if (it == _connections.end())
            return;
        const QByteArray connection = request.header("Connection").toLower();
        // HTTP/1.0 closes unless asked to keep the connection; HTTP/1.1 keeps it unless asked to
        // close.
        const bool keepAlive = request.version == "HTTP/1.0" ? connection.contains("keep-alive")
                                                             : !connection.contains("close");
        Pending pending{answerFor(request), request.method == "HEAD", keepAlive};
        // The handler may have called stop() or run the event loop, so the old iterator can't be
        // relied on.
        it = _connections.find(socket);
        if (it == _connections.end())
            return;
        // Set before enqueue(), which may send and close at once.
        if (!keepAlive)
            it->closing = true;
        enqueue(socket, std::move(pending));
        it = _connections.find(socket);
        if (it == _connections.end())
            return;
    }
}

// Keeps answers in the order of their requests: if the first is delayed by 200 ms and the second
// by none, the second still waits for the first.
void FakeBackend::enqueue(QTcpSocket *socket, Pending pending)
{
    auto it = _connections.find(socket);
    if (it == _connections.end())
        return;
    it->queue << std::move(pending);
    if (!it->sending)
        sendFront(socket);
}

void FakeBackend::sendFront(QTcpSocket *socket)
{
    auto it = _connections.find(socket);
    if (it == _connections.end() || it->queue.isEmpty())
        return;
    it->sending = true;
    const int delay = it->queue.front().answer.delayMs;
    auto send = [this, socket] {
        // The connection may have gone during the delay.
        auto it = _connections.find(socket);
        if (it == _connections.end())
            return;
        // Taken out by value, because close() below removes the entry that held it.
        const Pending p = it->queue.takeFirst();
        it->sending = false;
        const FakeAnswer &a = p.answer;
        if (a.drop) {
            close(socket);
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reasonPhrase(a.status) + "\r\n";
        bool hasLength = false;
        for (const auto &[name, value] : a.headers) {
            // A Content-Length given by the test is sent as it is, even if it differs from the
            // body's size.
            hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
            out += name + ": " + value + "\r\n";
        }
        const bool withBody = bodyAllowed(a.status, p.head);
        const bool chunked = a.chunked && withBody;
        // A HEAD answer states the length its body would have had; a 204 or 304 states none.
        if (chunked)
            out += "Transfer-Encoding: chunked\r\n";
        else if (!hasLength && (withBody || p.head))
            out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
        out += p.keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
        out += "\r\n";
        if (chunked) {
            // A body of 100000 bytes goes out as chunks of 65536 and 34464, headed 10000 and 86a0.
            // An empty body gives no chunk here, since a size of zero would end the answer.
            for (qsizetype at = 0; at < a.body.size(); at += kChunkBytes) {
                const QByteArray chunk = a.body.mid(at, kChunkBytes);
                out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            }
            if (a.unfinished) {
                // The rest never comes, and nothing else goes out on this connection.
                it->sending = true;
                socket->write(out);
                return;
            }
            out += "0\r\n\r\n";
        } else if (withBody) {
            out += a.body;
        }
        socket->write(out);
        if (!p.keepAlive) {
            close(socket);
            return;
        }
        // The delay of the next answer starts only now, after this one was written.
        if (!it->queue.isEmpty())
            sendFront(socket);
    };
    // The socket is the timer's context, so deleting it cancels the send. Without a delay the
    // answer is written before enqueue() returns.
    if (delay > 0)
        QTimer::singleShot(delay, socket, send);
    else
        send();
}

} // namespace testsupport
