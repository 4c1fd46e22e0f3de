#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "api/rest/RestCancellation.h"
#include "api/rest/RestHttpHeaders.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <unordered_map>

class QSocketNotifier;
typedef void CURLM;
typedef void CURLSH;

// The HTTP client under the REST runtime: libcurl's multi interface driven by
// this thread's event loop, with no thread of its own. Connections are kept
// and reused (at most six at once to one server), cookies are kept for the
// client's life (bounded per site as browsers do), answers may come
// compressed and are decompressed, and redirects are followed only within the
// request's origin, with the method and headers a browser would keep. No
// proxy is used, whatever the environment says. A cancelled exchange is
// removed at once, whether it waits for a connection, a name or an answer, and
// ending an exchange or the client never waits for a name lookup.
//
// Qt's own client costs several times as much CPU per exchange: every exchange
// crosses to its HTTP thread and back, and on plain HTTP it reads the
// answer's head one byte per system call. A delivery receipt is sent for every
// notification, so in a burst this was half of the program's CPU.
class CurlHttpClient : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QUrl url;
        RestHttpHeaders headers;
        // Sent with its length, also when empty; none: no body at all.
        std::optional<QByteArray> body;
        // An answer larger than this (announced or as it comes) is not read on.
        qint64 largestAnswer = 0;
        // Cancelling it ends the exchange at once as a failure.
        std::shared_ptr<RestCancellation> cancellation;
    };

    struct Answer
    {
        enum class Failure
        {
            none,
            // The connection itself: refused, reset, closed, unknown host, timed out.
            socket,
            tooLarge,
            other,
        };
        Failure failure = Failure::none;
        // Of an `other` failure: the TLS handshake or the certificate check.
        bool tls = false;
        // The operating system's text for a socket failure where it gave one.
        QString error;
        // Also of an answer too large, or a redirect not followed.
        int statusCode = 0;
        RestHttpHeaders headers;
        QByteArray body;
    };

    static constexpr int maxRedirects = 50;
    // Per site: more, or more text, and the oldest set go first.
    static constexpr int maxCookiesPerSite = 50;
    static constexpr qsizetype maxCookieBytesPerSite = 8 * 1024;

    explicit CurlHttpClient(QObject *parent = nullptr);
    ~CurlHttpClient() override;

    CurlHttpClient(const CurlHttpClient &) = delete;
    CurlHttpClient &operator=(const CurlHttpClient &) = delete;

    QCoro::Task<Answer> send(Request request);

    // Tests: certificate authorities (PEM) that every client of the process
    // trusts beside the system's store, from its next exchange on; empty
    // for the system's store alone.
    static void setAddedAuthorities(QByteArray pem);

    // Every exchange in flight ends at once as a failure.
    void abortAll();

    int inFlight() const { return int(_transfers.size()); }

private:
    struct Transfer;
    struct Watch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    QCoro::Task<Answer> _once(Request request);
    static int _onSocket(void *easy, int socket, int what, void *client, void *socketData);
    static int _onTimer(CURLM *multi, long timeoutMs, void *client);
    void _watch(int socket, int what);
    void _unwatch(int socket);
    void _drive(int socket, int events);
    void _collect();
    void _end(void *easy, Answer answer);
    void _boundCookies(void *easy);

    CURLM *_multi = nullptr;
    CURLSH *_share = nullptr;
    QTimer _timer;
    std::unordered_map<int, Watch> _watches;
    std::unordered_map<void *, std::shared_ptr<Transfer>> _transfers;
    // When each cookie in the jar was last set, by its place and name.
    QHash<QByteArray, quint64> _cookieSetAt;
    quint64 _cookieClock = 0;
};
