/*
 * Runs one request from the typed call down to the HTTP exchange and carries the outcome back up.
 * sendUntyped encodes the body, _proceed walks the interceptors by index, _authenticate may
 * exchange a second time, and _exchange converts what _httpCall brings back. Each of these
 * coroutines holds a shared pointer to the client in its frame, so the client outlives every
 * suspension. The disposed flag is the state they share with dispose(): it is tested on entry,
 * before the HTTP call and again before an outcome is handed out.
 */
#include "api/rest/RestClient.h"

#include "api/rest/CurlHttpClient.h"
#include "core/LocalizationInitializer.h"
#include "core/Logger.h"

#include <QStringDecoder>

namespace {

// The parameters of a content type, e.g. "charset" of "text/plain; charset=utf-8".
QByteArray contentTypeParameter(const QByteArray &contentType, QByteArrayView name)
{
    // Part 0 is the media type itself, so the search for parameters starts at 1.
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        const qsizetype eq = part.indexOf('=');
        // Skips a part without "=" as well as one with nothing before it, such as "=utf-8".
        if (eq <= 0)
            continue;
        if (QByteArrayView(part.left(eq).trimmed()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        // The size test matters for a value that is one lone quote: it both starts and ends with a
        // quote, yet encloses nothing.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// Cuts off the parameters and lowers the case, so "Application/JSON; charset=x" compares equal to
// "application/json".
QByteArray mediaType(const QByteArray &contentType)
{
    return contentType.split(';').value(0).trimmed().toLower();
}

// The answer's text: in its named character set; JSON without one as UTF-8
// (JSON is UTF-8 by definition); anything else without one as Latin-1.
QString decodeAnswer(const QByteArray &raw, const QByteArray &contentType)
{
    const QByteArray charset = contentTypeParameter(contentType, "charset");
    if (!charset.isEmpty()) {
        // A character set name Qt does not know gives an invalid decoder. The text then falls back
        // to Latin-1, which has a character for each byte and so cannot fail.
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(raw);
        return QString::fromLatin1(raw);
    }
    const QByteArray type = mediaType(contentType);
    if (type == "application/json" || type == "application/vnd.api+json")
        return QString::fromUtf8(raw);
    return QString::fromLatin1(raw);
}

// Both bounds are inclusive: 200 and 299 are converted, 199 and 300 are not.
constexpr int kSuccessMin = 200;
constexpr int kSuccessMax = 299;

} // namespace

std::shared_ptr<RestClient> RestClient::create(QUrl baseUrl, QList<std::shared_ptr<RestInterceptor>> interceptors,
                                               std::shared_ptr<RestAuthenticator> authenticator, qint64 largestAnswer)
{
    // The constructor is private, which std::make_shared could not call. The client has to be
    // owned by a shared pointer from the start, as the coroutines call shared_from_this().
    return std::shared_ptr<RestClient>(
        new RestClient(std::move(baseUrl), std::move(interceptors), std::move(authenticator), largestAnswer));
}

RestClient::RestClient(QUrl baseUrl, QList<std::shared_ptr<RestInterceptor>> interceptors,
                       std::shared_ptr<RestAuthenticator> authenticator, qint64 largestAnswer)
    : _baseUrl(std::move(baseUrl)),
      _interceptors(std::move(interceptors)),
      _authenticator(std::move(authenticator)),
      _largestAnswer(largestAnswer),
      _http(new CurlHttpClient)
{
}

RestClient::~RestClient()
{
    // Every exchange holds the client, so none is in flight here.
    if (_http)
        _http->deleteLater();
}

void RestClient::dispose()
{
    if (_disposed)
        return;
    // Set before the exchanges are aborted: a call that resumes during the abort must already find
    // the flag, or it would report the aborted exchange instead of a state failure.
    _disposed = true;
    // Aborting finishes each exchange at once as a failure, and the call that
    // waited on it as a state failure.
    if (_http) {
        _http->abortAll();
        _http->deleteLater();
        // Null tells the destructor that the HTTP client is already scheduled for deletion, and
        // makes _httpCall refuse.
        _http = nullptr;
    }
}

QCoro::Task<RestOutcome<std::any>> RestClient::sendUntyped(RestRequest request, ResponseConversion conversion)
{
    auto self = shared_from_this();
    if (_disposed)
        co_return RestFailure::state(QStringLiteral("Cannot send a request on a disposed client"));
    _converter.convertRequest(request);
    RestOutcome<std::any> outcome = co_await _proceed(0, std::move(request), std::move(conversion));
    // The client may have been disposed while the chain was suspended. Whatever came back is then
    // dropped, even a good response.
    if (_disposed)
        co_return RestFailure::state(QStringLiteral("Cannot publish a response on a disposed client"));
    co_return outcome;
}

QCoro::Task<RestOutcome<std::any>> RestClient::_proceed(qsizetype index, RestRequest request,
                                                        ResponseConversion conversion)
{
    auto self = shared_from_this();
    // With two interceptors, indexes 0 and 1 each intercept and index 2 falls through to the
    // authenticator step.
    if (index < _interceptors.size()) {
        const std::shared_ptr<RestInterceptor> interceptor = _interceptors[index];
        // The lambda holds its own copy of the conversion and passes on a copy each time, so an
        // interceptor may call proceed() more than once; each call runs everything behind it
        // again.
        RestChain chain(request, [self, index, conversion](RestRequest next) {
            return self->_proceed(index + 1, std::move(next), conversion);
        });
        co_return co_await interceptor->intercept(std::move(chain));
    }
    co_return co_await _authenticate(std::move(request), std::move(conversion));
}

QCoro::Task<RestOutcome<std::any>> RestClient::_authenticate(RestRequest request, ResponseConversion conversion)
{
    auto self = shared_from_this();
    // Kept aside because the request is moved into the authenticator below, while the cancellation
    // is still needed afterwards.
    const std::shared_ptr<RestCancellation> cancellation = request.cancellation;
    // Request and conversion are passed as copies, since both may be needed again for the retry.
    RestOutcome<std::any> first = co_await _exchange(request, conversion);
    const std::shared_ptr<RestAuthenticator> authenticator = _authenticator;
    if (!authenticator || !first.isResponse())
        co_return first;
    RestAuthenticator::Decision decision = co_await authenticator->authenticate(std::move(request), first.response());
    // The caller may have stopped waiting while the authenticator was suspended, for instance on a
    // token refresh. The first answer is returned and no retry goes out.
    if (cancellation && cancellation->isCancelled())
        co_return first;
    if (decision.answer)
        co_return std::move(*decision.answer);
    if (!decision.retry)
        co_return first;
    // The authenticator may have built a new request. Sharing the original cancellation lets the
    // caller's cancel reach the second exchange too.
    decision.retry->cancellation = cancellation;
    co_return co_await _exchange(std::move(*decision.retry), std::move(conversion));
}

QCoro::Task<RestOutcome<std::any>> RestClient::_exchange(RestRequest request, ResponseConversion conversion)
{
    auto self = shared_from_this();
    auto result = co_await _httpCall(std::move(request));
    if (auto *failure = std::get_if<RestFailure>(&result))
        co_return *failure;
    RestHttpResponse http = std::move(std::get<RestHttpResponse>(result));
    if (http.statusCode >= kSuccessMin && http.statusCode <= kSuccessMax)
        co_return conversion(RestResponse<std::any>(std::move(http)));
    // Copied first, because the response is moved from in the same expression that needs its text.
    // A 404 thus arrives as a response without a value, its text serving as the error.
    const QString error = http.text;
    co_return RestResponse<std::any>(std::move(http), std::nullopt, error);
}

QCoro::Task<std::variant<RestHttpResponse, RestFailure>> RestClient::_httpCall(RestRequest request)
{
    auto self = shared_from_this();
    if (_disposed || !_http)
        co_return RestFailure::other(QStringLiteral("HTTP request failed. Client is already closed."));

    const QUrl url = request.url();
    if (url.host().isEmpty())
        co_return RestFailure::other(
            QStringLiteral("No host specified in URI %1").arg(url.toString(QUrl::FullyEncoded)));
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        co_return RestFailure::other(QStringLiteral("Unsupported scheme '%1' in URI %2")
                                         .arg(url.scheme(), url.toString(QUrl::FullyEncoded)));

    // HTTP clients and servers resolve a path's dot segments, and "%2E"
    // cannot prevent it, as QUrl decodes it to ".". A path that resolving
    // would change names another resource than the one asked for (a role
    // named ".." would delete its profile), so it is not sent.
    if (url.adjusted(QUrl::NormalizePathSegments) != url) {
        Logger::instance().log(QStringLiteral("The path of URI {uri} cannot be sent unchanged"),
                               {url.toString(QUrl::FullyEncoded)}, AppLogLevel::warning);
        co_return RestFailure::refused(LocalizationInitializer::instance().appStrings().requestPathRefused());
    }

    CurlHttpClient::Request exchange;
    exchange.url = url;
    exchange.largestAnswer = _largestAnswer;
    exchange.cancellation = request.cancellation;
    QList<RestHttpHeaders::Header> headers;
    for (const auto &[name, value] : request.headers.items()) {
        QByteArray headerValue = value;
        // "application/json" goes out as "application/json; charset=utf-8", while a content type
        // that already names a character set is left as it is.
        if (QByteArrayView(name).compare("content-type", Qt::CaseInsensitive) == 0
            && contentTypeParameter(value, "charset").isEmpty())
            headerValue += "; charset=utf-8";
        headers.append({name, headerValue});
    }
    exchange.headers = RestHttpHeaders(std::move(headers));
    // Upper case first, so that the comparisons below also hold for a method given as "get".
    exchange.method = request.method.toUpper();
    // A GET, and a DELETE without a body, go without one; every other request
    // has one, if empty, so that it goes out with "Content-Length: 0", which
    // proxies want for POST.
    if (exchange.method != "GET" && (exchange.method != "DELETE" || request.encodedBody))
        exchange.body = request.encodedBody.value_or(QByteArray());

    CurlHttpClient::Answer answer = co_await _http->send(std::move(exchange));
    // Only failures of the exchange end here. An error status such as 500 counts as none and goes
    // on to become a response.
    switch (answer.failure) {
    case CurlHttpClient::Answer::Failure::none:
        break;
    case CurlHttpClient::Answer::Failure::tooLarge:
        co_return RestFailure::other(QStringLiteral("The answer is larger than %1 bytes").arg(_largestAnswer));
    case CurlHttpClient::Answer::Failure::socket:
        co_return RestFailure::socket(answer.error);
    case CurlHttpClient::Answer::Failure::other:
        co_return RestFailure::other(answer.error);
    }

    RestHttpResponse http;
    http.statusCode = answer.statusCode;
    http.headers = std::move(answer.headers);
    http.rawBytes = std::move(answer.body);
    // Reads the bytes and headers from their new place, as both were just moved out of the answer.
    http.text = decodeAnswer(http.rawBytes, http.headers.value("content-type"));
    co_return http;
}
