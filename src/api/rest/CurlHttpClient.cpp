/*
 * Runs HTTP exchanges on the Qt event loop through curl's multi-socket interface, without a thread
 * of its own. send follows redirects by repeating _once, which sets up an easy handle, adds it to
 * _multi and suspends on the transfer's done. curl asks through _onSocket and _onTimer for
 * notifiers and a timer; when these fire, _drive lets curl work and _collect completes what has
 * finished. A running exchange stands in _transfers, and whichever of _collect, _end and abortAll
 * takes it out also cleans up its handle and completes it, so it is completed once.
 */
#include "api/rest/CurlHttpClient.h"

#include "core/Completer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace {

void initialiseOnce()
{
    // curl's global set-up must precede its other calls; call_once keeps later clients, also on
    // other threads, from repeating it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray &addedAuthorities()
{
    static QByteArray pem;
    return pem;
}

bool isRedirect(int status)
{
    // Other 3xx statuses, 304 among them, go back to the caller as ordinary answers.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // Default ports are filled in, so an https address without a port equals the same one with
    // port 443. A step from http to https differs in scheme and therefore counts as another
    // origin.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
                  == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// Qt's words for what went wrong, so that its catalogue gives them in the
// user's language as it did when Qt carried the requests.
QString qtText(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// The operating system's reason for a failed connection.
QString socketErrorText(CURLcode code, int osError, const QUrl &url, const QString &detail)
{
    // The system's error number is asked first because it says more than curl's code: a refused
    // connection arrives as CURLE_COULDNT_CONNECT, for which the second switch has no case.
    switch (osError) {
    case ECONNREFUSED:
        return qtText("QHttp", "Connection refused");
    case ECONNRESET:
        return qtText("QNativeSocketEngine", "Connection reset by peer");
    case EHOSTUNREACH:
        return qtText("QNativeSocketEngine", "Host unreachable");
    case ENETUNREACH:
        return qtText("QNativeSocketEngine", "Network unreachable");
    case ETIMEDOUT:
        return qtText("QNativeSocketEngine", "Connection timed out");
    default:
        break;
    }
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return qtText("QHttp", "Host %1 not found").arg(url.host());
    case CURLE_OPERATION_TIMEDOUT:
        return qtText("QAbstractSocket", "Socket operation timed out");
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return qtText("QHttp", "Connection closed");
    default:
        break;
    }
    return osError != 0 ? QString::fromLocal8Bit(std::strerror(osError)) : detail;
}

// The failures that are the connection's own rather than the answer's.
bool isSocketFailure(CURLcode code)
{
    // Decides in _collect between Failure::socket with a text from socketErrorText and
    // Failure::other with curl's own detail.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return true;
    default:
        return false;
    }
}

bool isTlsFailure(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
        return true;
    default:
        return false;
    }
}

// A line break would end the header and start another one, or the request;
// curl would cut the value at a NUL.
bool isSendableInHeader(const QByteArray &text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

// What a browser bounds cookies by: the host's last two labels, an address
// or a one-label name as it stands.
QByteArray cookieSite(QByteArray domain)
{
    // curl marks HttpOnly cookies with this ten-character prefix in front of the domain; left on,
    // it would split one site into two.
    if (domain.startsWith("#HttpOnly_"))
        domain = domain.mid(10);
    while (domain.startsWith('.'))
        domain = domain.mid(1);
    domain = domain.toLower();
    if (domain.startsWith('[') || domain.count('.') < 2)
        return domain;
    bool numeric = true;
    for (const char c : domain)
        numeric = numeric && ((c >= '0' && c <= '9') || c == '.');
    if (numeric)
        return domain;
    // At least two dots are left at this point, so the second search finds one. For
    // api.eu.example.org the last dot is at 14 and the one before it at 6, so the result starts at
    // 7: example.org.
    const qsizetype last = domain.lastIndexOf('.');
    return domain.mid(domain.lastIndexOf('.', last - 1) + 1);
}

CurlHttpClient::Answer failedWith(QString error, int statusCode = 0)
{
    CurlHttpClient::Answer answer;
    answer.failure = CurlHttpClient::Answer::Failure::other;
    answer.error = std::move(error);
    answer.statusCode = statusCode;
    return answer;
}

} // namespace

// One exchange with everything its easy handle points to. curl's callbacks receive it as a raw
// pointer, so a shared_ptr must keep it alive for as long as the handle exists.
struct CurlHttpClient::Transfer
{
    CURL *easy = nullptr;
    curl_slist *headerList = nullptr;
    QByteArray body;
    QUrl url;
    qint64 largestAnswer = 0;
    // Tells _collect why a callback stopped the transfer, which curl's result code alone does not
    // show.
    bool tooLarge = false;
    // Spares the walk through the cookie jar when an answer set no cookie.
    bool setsCookies = false;
    std::optional<RestCancellation::Clock::time_point> deadline;
    bool startedTooLate = false;
    // The head of the answer being read.
    QList<RestHttpHeaders::Header> headers;
    Answer answer;
    char errorText[CURL_ERROR_SIZE] = {};
    Completer<Answer> done;

    ~Transfer()
    {
        // The handle goes before the header list and the body, since it still points at both. A
        // null handle means the exchange was already ended elsewhere.
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    // curl passes one header line per call, without a terminating NUL. Returning anything but the
    // full length aborts the transfer, so lines that are skipped return length as well.
    static size_t onHeader(char *data, size_t size, size_t count, void *user)
    {
        auto *self = static_cast<Transfer *>(user);
        const size_t length = size * count;
        QByteArray line(data, qsizetype(length));
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("HTTP/")) {
            // A new head: an interim answer's or a redirect's headers do not carry over.
            self->headers.clear();
            return length;
        }
        if (line.isEmpty())
            return length;
        // A folded line continues the header before it and is joined to that value with a single
        // space.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !self->headers.isEmpty()) {
            self->headers.last().second += ' ' + line.trimmed();
            return length;
        }
        // A line without a colon, or with nothing before it, is no header and is passed over.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return length;
        RestHttpHeaders::Header header{line.left(colon).trimmed(), line.mid(colon + 1).trimmed()};
        if (QByteArrayView(header.first).compare("set-cookie", Qt::CaseInsensitive) == 0)
            self->setsCookies = true;
        // An announced length above the limit ends the exchange before its body is read. A missing
        // or unreadable length is no failure here; onData still counts the bytes that arrive.
        if (QByteArrayView(header.first).compare("content-length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 announced = header.second.toLongLong(&ok);
            if (ok && announced > self->largestAnswer) {
                self->tooLarge = true;
                return 0;
            }
        }
        self->headers.append(std::move(header));
        return length;
    }

    // Called once a connection is ready, just before the request goes out.
    static int onReady(void *user, char *, char *, int, int)
    {
        // Connecting, or waiting for a free connection to the host, can outlast the deadline.
        // Aborting at this point means the server never receives a request whose caller has been
        // told it timed out.
        auto *self = static_cast<Transfer *>(user);
        if (self->deadline && RestCancellation::Clock::now() >= *self->deadline) {
            self->startedTooLate = true;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }

    static size_t onData(char *data, size_t size, size_t count, void *user)
    {
        auto *self = static_cast<Transfer *>(user);
        const size_t length = size * count;
        // Checked before appending, so the body never exceeds the limit: with a limit of 100 and
        // 90 bytes held, a chunk of 10 is taken and one of 11 ends the transfer.
        if (self->answer.body.size() + qint64(length) > self->largestAnswer) {
            self->tooLarge = true;
            return 0;
        }
        self->answer.body.append(data, qsizetype(length));
        return length;
    }
};

CurlHttpClient::CurlHttpClient(QObject *parent) : QObject(parent)
{
    initialiseOnce();
    _multi = curl_multi_init();
    // curl does not wait on its own: it reports the sockets and the timeout it needs, and the
    // notifiers and _timer call it back.
    curl_multi_setopt(_multi, CURLMOPT_SOCKETFUNCTION, &CurlHttpClient::_onSocket);
    curl_multi_setopt(_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(_multi, CURLMOPT_TIMERFUNCTION, &CurlHttpClient::_onTimer);
    curl_multi_setopt(_multi, CURLMOPT_TIMERDATA, this);
    // Further exchanges with the same host queue inside curl until a connection is free.
    curl_multi_setopt(_multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    _share = curl_share_init();
    // Each exchange has a new easy handle, so cookies would be lost with it if they were not
    // shared. No lock functions are set, hence the handles must all be used on one thread.
    curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    _timer.setSingleShot(true);
    QObject::connect(&_timer, &QTimer::timeout, this, [this] { _drive(CURL_SOCKET_TIMEOUT, 0); });
}

CurlHttpClient::~CurlHttpClient()
{
    // The order matters. The transfers end first, because their handles use both _multi and
    // _share. With _watches emptied, a socket removal that curl reports during its clean-up finds
    // nothing in _unwatch. The share goes last, after its users.
    abortAll();
    for (auto &[socket, watch] : _watches) {
        delete watch.read;
        delete watch.write;
    }
    _watches.clear();
    curl_multi_cleanup(_multi);
    curl_share_cleanup(_share);
}

QCoro::Task<CurlHttpClient::Answer> CurlHttpClient::send(Request request)
{
    // The client may be destroyed while the exchange is awaited; a redirect is then returned as it
    // stands, since following it would need this.
    QPointer<CurlHttpClient> self(this);
    for (int hop = 0;; ++hop) {
        Answer answer = co_await _once(request);
        if (answer.failure != Answer::Failure::none || !isRedirect(answer.statusCode) || !self)
            co_return answer;
        const QByteArray location = answer.headers.value("location");
        // A redirect that names no target is handed to the caller as a normal answer.
        if (location.isEmpty())
            co_return answer;
        const QUrl target = request.url.resolved(QUrl::fromEncoded(location));
        // The authorization header must never follow a redirect to another origin.
        const int status = answer.statusCode;
        if (!target.isValid() || !sameOrigin(request.url, target))
            co_return failedWith(qtText("QHttp", "Insecure redirect"), status);
        // hop starts at 0, so with a limit of 5 four redirects are followed and the fifth, at hop
        // 4, fails.
        if (hop + 1 >= maxRedirects)
            co_return failedWith(qtText("QHttp", "Too many redirects"), status);
        // 303 turns any method into GET, while 301 and 302 do so for POST. The body goes and the
        // headers describing it must go too. 307 and 308 repeat method and body unchanged.
        if (status == 303 || ((status == 301 || status == 302) && request.method == "POST")) {
            request.method = "GET";
            request.body.reset();
            request.headers.remove("content-type");
            request.headers.remove("content-length");
        }
        request.url = target;
    }
}

QCoro::Task<CurlHttpClient::Answer> CurlHttpClient::_once(Request request)
{
    const std::shared_ptr<RestCancellation> cancellation = request.cancellation;
    if (cancellation && cancellation->isCancelled())
        co_return failedWith(qtText("QNetworkReplyHttpImpl", "Operation canceled"));
    // Checked before a handle exists, so a refusal leaves nothing to undo.
    for (const auto &[name, value] : request.headers.items()) {
        if (!isSendableInHeader(name))
            co_return failedWith(QStringLiteral("A header name holds a line break or a NUL; nothing was sent"));
        // The value is never shown: it may be a token.
        if (!isSendableInHeader(value))
            co_return failedWith(QStringLiteral("The value of the header \"%1\" holds a line break or a NUL; "
                                                "nothing was sent")
                                     .arg(QString::fromLatin1(name)));
    }

    auto transfer = std::make_shared<Transfer>();
    transfer->largestAnswer = request.largestAnswer;
    transfer->url = request.url;
    if (cancellation)
        transfer->deadline = cancellation->deadline();
    CURL *easy = curl_easy_init();
    if (!easy)
        co_return failedWith(QStringLiteral("Cannot start an HTTP exchange"));
    // From here the transfer owns the handle: an early return releases it through the destructor.
    transfer->easy = easy;
    const QByteArray url = request.url.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    // An address with another scheme, such as file, makes curl fail the exchange instead of
    // opening it.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    // Keeps curl from using signals for its timeouts; they would act on the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Ending an exchange while its name is being looked up must not wait for
    // the lookup: a DNS server that never answers holds it for seconds, and
    // this is the thread that rings alerts. The lookup ends on its own.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    // The environment's proxy settings are not the program's.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // send follows redirects itself, because it applies its own origin check and limit to each
    // step.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // A server gone without a word frees its connection in minutes, not hours.
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (const QByteArray &pem = addedAuthorities(); !pem.isEmpty()) {
        // curl takes its own copy, so setAddedAuthorities can replace the bytes while this
        // exchange still runs.
        curl_blob authorities{const_cast<char *>(pem.constData()), size_t(pem.size()), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &authorities);
    }
    curl_easy_setopt(easy, CURLOPT_SHARE, _share);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::onReady);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());

    bool hasContentType = false;
    for (const auto &[name, value] : request.headers.items()) {
        if (QByteArrayView(name).compare("content-type", Qt::CaseInsensitive) == 0)
            hasContentType = true;
        // curl copies each string but not the list, which must last until the handle is cleaned
        // up; that is why the transfer holds it.
        transfer->headerList = curl_slist_append(transfer->headerList, (name + ": " + value).constData());
    }
    // curl would name a form as the type of a body without one, and would ask
    // for a go-ahead before a larger body.
    if (!hasContentType)
        transfer->headerList = curl_slist_append(transfer->headerList, "Content-Type:");
    // A name with nothing after the colon tells curl to leave that header out.
    transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

    // A GET or HEAD that has a body takes the last branch, which sends the body under the method's
    // own name.
    if (request.method == "GET" && !request.body) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD" && !request.body) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (request.body) {
            // CURLOPT_POSTFIELDS keeps the pointer without copying, so the bytes must live in the
            // transfer. The size is given separately, which lets the body contain NUL bytes.
            transfer->body = *request.body;
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer->body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.constData());
        }
        // Replaces just the method word: with a body curl would say POST, without one GET, as for
        // a DELETE that carries nothing.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }

    if (curl_multi_add_handle(_multi, easy) != CURLM_OK)
        co_return failedWith(QStringLiteral("Cannot start an HTTP exchange"));
    // In time although curl already knows the handle: adding it merely arms _timer through
    // _onTimer, so nothing can finish before the entry exists.
    _transfers.emplace(easy, transfer);
    if (cancellation) {
        // By the transfer, not its handle: a handle's address may come back
        // for a later exchange once this one is cleaned up.
        cancellation->setOnCancel([self = QPointer<CurlHttpClient>(this), weak = std::weak_ptr<Transfer>(transfer)] {
            const std::shared_ptr<Transfer> running = weak.lock();
            if (self && running && running->easy)
                self->_end(running->easy, failedWith(qtText("QNetworkReplyHttpImpl", "Operation canceled")));
        });
    }
    Answer answer = co_await transfer->done.future();
    // The cancellation is shared by the hops of a redirect and may outlive this one, so its
    // callback is taken back. Nothing after the wait touches this, as the client may be gone by
    // then.
    if (cancellation)
        cancellation->setOnCancel({});
    co_return answer;
}

// Ends a running exchange early with the given answer. A handle that is not in the map has already
// been ended and is ignored.
void CurlHttpClient::_end(void *easy, Answer answer)
{
    const auto found = _transfers.find(easy);
    if (found == _transfers.end())
        return;
    // Takes a share of the ownership before the map's entry, perhaps the last other owner, is
    // erased.
    const std::shared_ptr<Transfer> transfer = found->second;
    _transfers.erase(found);
    // Removed, it is never sent, also when it still waits for a connection.
    curl_multi_remove_handle(_multi, easy);
    // The null left behind tells the destructor and the cancel callback that there is no handle
    // any more.
    curl_easy_cleanup(std::exchange(transfer->easy, nullptr));
    // Comes last because the awaiter may use this client again as soon as it resumes.
    transfer->done.complete(std::move(answer));
}

void CurlHttpClient::setAddedAuthorities(QByteArray pem)
{
    // Read when an exchange is set up, so the change reaches later exchanges of all clients and
    // leaves running ones alone.
    addedAuthorities() = std::move(pem);
}

void CurlHttpClient::abortAll()
{
    // The map is emptied first, so an exchange that a resumed awaiter starts lands in a fresh map
    // and is not aborted by these loops.
    const auto transfers = std::exchange(_transfers, {});
    for (const auto &[easy, transfer] : transfers) {
        curl_multi_remove_handle(_multi, easy);
        curl_easy_cleanup(std::exchange(transfer->easy, nullptr));
    }
    // A second pass, so that every old handle is out of curl before the first awaiter runs.
    for (const auto &[easy, transfer] : transfers)
        transfer->done.complete(failedWith(qtText("QNetworkReplyHttpImpl", "Operation canceled")));
}

int CurlHttpClient::_onSocket(void *, int socket, int what, void *client, void *)
{
    static_cast<CurlHttpClient *>(client)->_watch(socket, what);
    return 0;
}

int CurlHttpClient::_onTimer(CURLM *, long timeoutMs, void *client)
{
    // No call into curl from here: the timer runs it from the event loop.
    auto *self = static_cast<CurlHttpClient *>(client);
    // A negative value is curl's request to have no timer. Other values are capped at the largest
    // int, as long may be wider than what QTimer takes.
    if (timeoutMs < 0)
        self->_timer.stop();
    else
        self->_timer.start(int(std::min<long>(timeoutMs, std::numeric_limits<int>::max())));
    return 0;
}

void CurlHttpClient::_watch(int socket, int what)
{
    if (what == CURL_POLL_REMOVE) {
        _unwatch(socket);
        return;
    }
    // Each call states all that curl now wants from the socket, not a change to it. After
    // CURL_POLL_INOUT, a later CURL_POLL_IN keeps the write notifier but disables it; left
    // enabled, it would fire again and again, since an idle socket is nearly always writable.
    Watch &watch = _watches[socket];
    const auto ensure = [this, socket](QSocketNotifier *&notifier, QSocketNotifier::Type type, int events) {
        if (!notifier) {
            notifier = new QSocketNotifier(socket, type, this);
            QObject::connect(notifier, &QSocketNotifier::activated, this,
                             [this, socket, events] { _drive(socket, events); });
        }
    };
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (wantRead)
        ensure(watch.read, QSocketNotifier::Read, CURL_CSELECT_IN);
    if (wantWrite)
        ensure(watch.write, QSocketNotifier::Write, CURL_CSELECT_OUT);
    if (watch.read)
        watch.read->setEnabled(wantRead);
    if (watch.write)
        watch.write->setEnabled(wantWrite);
}

void CurlHttpClient::_unwatch(int socket)
{
    const auto found = _watches.find(socket);
    if (found == _watches.end())
        return;
    // May run inside one of these notifiers' own signal.
    for (QSocketNotifier *notifier : {found->second.read, found->second.write}) {
        if (notifier) {
            // Disabled at once because the deletion comes later, and by then the socket may be
            // closed and its number in use again.
            notifier->setEnabled(false);
            QObject::disconnect(notifier, nullptr, this, nullptr);
            notifier->deleteLater();
        }
    }
    _watches.erase(found);
}

void CurlHttpClient::_drive(int socket, int events)
{
    int running = 0;
    // Notifiers and timer both enter curl here, and finished transfers are collected right after,
    // since curl just queues their results.
    curl_multi_socket_action(_multi, socket, events, &running);
    _collect();
}

void CurlHttpClient::_collect()
{
    std::vector<std::shared_ptr<Transfer>> finished;
    int queued = 0;
    while (CURLMsg *message = curl_multi_info_read(_multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // Handle and result are copied out first: removing the handle makes message invalid.
        CURL *easy = message->easy_handle;
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(_multi, easy);
        const auto found = _transfers.find(easy);
        if (found == _transfers.end())
            continue;
        std::shared_ptr<Transfer> transfer = found->second;
        _transfers.erase(found);
        Answer &answer = transfer->answer;
        // The flags are asked before the code, because a callback that stops a transfer leaves
        // curl with a general abort or write error. The status is still read, as the head had
        // arrived by then.
        if (transfer->tooLarge) {
            answer.failure = Answer::Failure::tooLarge;
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            answer.statusCode = int(status);
        } else if (transfer->startedTooLate) {
            answer.failure = Answer::Failure::other;
            answer.error = QStringLiteral("Request timed out");
        } else if (code != CURLE_OK) {
            long osError = 0;
            curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
            // curl does not fill the error buffer for every failure; the general text for the code
            // stands in when it is empty.
            const QString detail = transfer->errorText[0] ? QString::fromUtf8(transfer->errorText)
                                                          : QString::fromUtf8(curl_easy_strerror(code));
            if (isSocketFailure(code)) {
                answer.failure = Answer::Failure::socket;
                answer.error = socketErrorText(code, int(osError), transfer->url, detail);
            } else {
                answer.failure = Answer::Failure::other;
                answer.tls = isTlsFailure(code);
                answer.error = detail;
            }
        } else {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            answer.statusCode = int(status);
            // Handed over on success alone; a failed exchange answers without headers.
            answer.headers = RestHttpHeaders(std::move(transfer->headers));
        }
        // The shared jar is reached through this handle, so it has to be pruned before the
        // clean-up.
        if (transfer->setsCookies)
            _boundCookies(easy);
        // Released here, while the shared cookies it points to still live.
        curl_easy_cleanup(std::exchange(transfer->easy, nullptr));
        finished.push_back(std::move(transfer));
    }
    // Awaiters run after curl is left: one may start the next exchange.
    for (const auto &transfer : finished)
        transfer->done.complete(transfer->answer);
}

// Limits the shared jar per site by number and by bytes, dropping the cookies set longest ago.
// _cookieSetAt remembers between calls when each one was first seen, counted by _cookieClock
// rather than by time.
void CurlHttpClient::_boundCookies(void *easy)
{
    // A server may set new cookies on every answer: unbounded, the jar grows
    // by megabytes and each request carries kilobytes of them.
    curl_slist *list = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) != CURLE_OK)
        return;
    struct Cookie
    {
        QByteArray line;
        QByteArray site;
        qsizetype size = 0;
        quint64 setAt = 0;
    };
    std::vector<Cookie> cookies;
    QHash<QByteArray, quint64> setAt;
    // Netscape format: domain, subdomains, path, secure, expiry, name, value.
    for (curl_slist *item = list; item; item = item->next) {
        const QByteArray line(item->data);
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 7)
            continue;
        const QByteArray place = fields[0] + '\t' + fields[2] + '\t' + fields[5];
        // The value is part of the key, so a cookie given a new value counts as newly set, while
        // one sent again unchanged keeps its age.
        const QByteArray key = place + '\t' + fields[6];
        quint64 when = _cookieSetAt.value(key);
        // Zero means not seen before; the clock is raised before use and so never hands out zero
        // itself.
        if (when == 0)
            when = ++_cookieClock;
        setAt.insert(key, when);
        // Name, "=", value and the "; " between cookies.
        cookies.push_back({line, cookieSite(fields[0]), fields[5].size() + fields[6].size() + 3, when});
    }
    curl_slist_free_all(list);
    // Replaced as a whole, which forgets cookies that have left the jar and keeps the record from
    // growing.
    _cookieSetAt = std::move(setAt);

    // Newest first, so the room of each site goes to its latest cookies.
    std::sort(cookies.begin(), cookies.end(), [](const Cookie &a, const Cookie &b) { return a.setAt > b.setAt; });
    QHash<QByteArray, std::pair<int, qsizetype>> kept;
    // Points into cookies, which must not be changed or sorted again from here on.
    std::vector<const Cookie *> keep;
    bool dropped = false;
    for (const Cookie &cookie : cookies) {
        auto &[count, bytes] = kept[cookie.site];
        // A cookie that does not fit is passed over, but an older, smaller one may still be kept.
        // With a limit of 100 bytes and sizes 60, 50 and 30, the first is kept, the second would
        // make 110 and is dropped, and the third makes 90 and stays.
        if (count < maxCookiesPerSite && bytes + cookie.size <= maxCookieBytesPerSite) {
            ++count;
            bytes += cookie.size;
            keep.push_back(&cookie);
        } else {
            dropped = true;
        }
    }
    if (!dropped)
        return;
    // Empties the jar, after which the kept cookies are put back from their own lines.
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    // Oldest first, so that curl's own order among them stays.
    for (auto it = keep.rbegin(); it != keep.rend(); ++it)
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, (*it)->line.constData());
    // Dropped cookies leave the record too, so one that the server sets again counts as new.
    QHash<QByteArray, quint64> stillSet;
    for (const Cookie *cookie : keep) {
        const QList<QByteArray> fields = cookie->line.split('\t');
        const QByteArray key = fields[0] + '\t' + fields[2] + '\t' + fields[5] + '\t' + fields[6];
        stillSet.insert(key, cookie->setAt);
    }
    _cookieSetAt = std::move(stillSet);
}
