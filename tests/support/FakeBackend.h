#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <memory>

class QTcpSocket;

class QThread;

namespace testsupport {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as it came over the wire.
struct FakeRequest
{
    QByteArray method;
    QByteArray target; // path and query exactly as sent, still percent-encoded
    QByteArray path;   // target before '?'
    QByteArray query;  // target after '?', empty when there is none
    QByteArray version;
    HttpHeaders headers; // in order, names as sent
    QByteArray body;

    // First value of the header, name compared case-insensitively; null when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

// What the fake back end sends for a request.
struct FakeAnswer
{
    int status = 200;
    HttpHeaders headers; // Content-Length is added unless given or chunked
    QByteArray body;
    int delayMs = 0;         // answered from a timer; the event loop keeps running
    bool drop = false;       // close the connection without answering
    bool chunked = false;    // body in the chunked transfer coding, without Content-Length
    bool unfinished = false; // chunked only: the last chunk never comes, the answer stays open

    static FakeAnswer json(const QByteArray &body, int status = 200);
    static FakeAnswer text(const QByteArray &body, int status = 200);
    static FakeAnswer statusOnly(int status);
    static FakeAnswer dropConnection();
    FakeAnswer &withHeader(const QByteArray &name, const QByteArray &value);
    FakeAnswer &after(int ms);
    FakeAnswer &inChunks(bool endless = false);
};

// A real HTTP/1.1 server on loopback for the program's REST clients. Tests
// register answers per method and path and read back every request in order.
// Connections are kept alive as HTTP/1.1 wants, so reused connections from
// QNetworkAccessManager work; requests on one connection are answered in order.
class FakeBackend : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<FakeAnswer(const FakeRequest &)>;

    explicit FakeBackend(QObject *parent = nullptr);
    ~FakeBackend() override;

    // From the next listen on, connections speak TLS with the configuration's
    // certificate and key, and the base address says "https".
    void useTls(const QSslConfiguration &configuration);

    // Any 127.x.y.z (or ::1); port 0 picks a free one.
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    // Closes the listening socket and every open connection.
    void stop();
    // Serves from `thread` from here on, its listening socket included (for
    // a benchmark that times arrivals while the program's thread is busy).
    // Call from the thread it lives in; listen and stop from the new one.
    void moveToThreadWithServer(QThread *thread);
    // Listens again on the address and port used before.
    bool start();
    bool isListening() const { return _server->isListening(); }

    QHostAddress address() const { return _address; }
    quint16 port() const { return _port; }
    // "http://<address>:<port>" (https with TLS) followed by pathAndQuery as given.
    QUrl url(const QString &pathAndQuery = {}) const;
    QString baseUrl() const;

    // Routes match the method ("*" for any) and the encoded path exactly,
    // without the query. A later registration for the same route replaces it.
    void on(const QByteArray &method, const QByteArray &path, const FakeAnswer &answer);
    void on(const QByteArray &method, const QByteArray &path, Handler handler);
    void dropOn(const QByteArray &method, const QByteArray &path);
    void remove(const QByteArray &method, const QByteArray &path);
    void clearRoutes();
    // Answers requests no route matches; a 404 unless set.
    void setFallback(Handler handler);

    const QList<FakeRequest> &requests() const { return _requests; }
    QList<FakeRequest> requestsTo(const QByteArray &method, const QByteArray &path) const;
    int count(const QByteArray &method, const QByteArray &path) const;
    void clearRequests() { _requests.clear(); }
    // Waits until at least count requests have been received in all.
    bool waitForRequests(int count, int timeoutMs = 3000) const;
    int openConnections() const { return int(_connections.size()); }

signals:
    void requestReceived(const testsupport::FakeRequest &request);

private:
    struct Pending
    {
        FakeAnswer answer;
        bool head = false;
        bool keepAlive = true;
    };
    struct Connection
    {
        QByteArray buffer;
        QList<Pending> queue;
        bool sending = false;
        bool closing = false;
        bool continueSent = false;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    // Parses one complete request from the buffer; false when more bytes are needed.
    bool takeRequest(QTcpSocket *socket, Connection &c, FakeRequest &out, bool &bad);
    void enqueue(QTcpSocket *socket, Pending pending);
    void sendFront(QTcpSocket *socket);
    void forget(QTcpSocket *socket);
    void close(QTcpSocket *socket);
    FakeAnswer answerFor(const FakeRequest &request);
    static QByteArray routeKey(const QByteArray &method, const QByteArray &path);

    std::unique_ptr<QTcpServer> _server;
    bool _tls = false;
    QHostAddress _address = QHostAddress(QHostAddress::LocalHost);
    quint16 _port = 0;
    QHash<QByteArray, Handler> _routes;
    Handler _fallback;
    QList<FakeRequest> _requests;
    QHash<QTcpSocket *, Connection> _connections;
};

} // namespace testsupport

Q_DECLARE_METATYPE(testsupport::FakeRequest)
