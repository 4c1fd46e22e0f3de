#include "api/HostnameHelper.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include <array>
#include <optional>

namespace {

// An optional scheme, a bracketed IPv6 literal or a name, an optional port
// and an optional closing "/".
const QRegularExpression &hostPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:([A-Za-z]+)://)?(?:\[([0-9A-Fa-f:.]+)\]|([^\[\]:/]+))(?::([0-9]{1,5}))?/?$)"));
    return pattern;
}

// ASCII letters, digits, "-", "." and "_", and the letters, digits and marks
// of international names. Everything else (separators of a URL, "%", white
// space, controls, look-alike punctuation that name mapping would turn into
// "/" or "?") is refused.
bool isNameCharacter(char32_t c)
{
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_';
    }
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

bool isIpv6(const QString &text)
{
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv6Protocol;
}

struct TypedHost
{
    QString scheme; // "http", "https", or empty when none was typed
    QString host;   // as it stands in an address
    int port = 0;   // 0 when none was typed
};

std::optional<TypedHost> parse(const QString &text)
{
    // An IPv6 address typed as it is, without brackets and so without a port.
    if (!text.startsWith(QLatin1Char('[')) && text.count(QLatin1Char(':')) >= 2 && isIpv6(text))
        return TypedHost{QString(), QLatin1Char('[') + text + QLatin1Char(']'), 0};

    const auto match = hostPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    TypedHost typed;
    typed.scheme = match.captured(1).toLower();
    if (match.capturedLength(1) > 0 && typed.scheme != QLatin1String("http") && typed.scheme != QLatin1String("https"))
        return std::nullopt;
    const QString ipv6 = match.captured(2);
    if (!ipv6.isEmpty()) {
        if (!isIpv6(ipv6))
            return std::nullopt;
        typed.host = QLatin1Char('[') + ipv6 + QLatin1Char(']');
    } else {
        const QString name = match.captured(3);
        for (const char32_t c : name.toUcs4()) {
            if (!isNameCharacter(c))
                return std::nullopt;
        }
        if (name.startsWith(QLatin1Char('.')) || name.contains(QStringLiteral("..")))
            return std::nullopt;
        typed.host = name;
    }
    if (match.capturedLength(4) > 0) {
        typed.port = match.captured(4).toInt();
        if (typed.port < 1 || typed.port > 65535)
            return std::nullopt;
    }
    // The URL parser has the last word on the name itself (international
    // names, label lengths).
    const QUrl url(QStringLiteral("http://") + typed.host + QStringLiteral("/"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.path() != QLatin1String("/")
        || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return typed;
}

QString setupAddress(const QString &scheme, const QString &host, int port)
{
    const bool defaultPort = (scheme == QLatin1String("https") && port == 443)
        || (scheme == QLatin1String("http") && port == 80);
    return scheme + QStringLiteral("://") + host + (defaultPort ? QString() : QStringLiteral(":%1").arg(port))
        + QStringLiteral("/setup-configuration");
}

} // namespace

bool HostnameHelper::isValidHost(const QString &text)
{
    return parse(text).has_value();
}

QString HostnameHelper::hostOnly(const QString &text)
{
    const auto typed = parse(text);
    return typed ? typed->host : text;
}

QStringList HostnameHelper::setupCandidates(const QString &text)
{
    const auto typed = parse(text);
    if (!typed)
        return {};
    struct Standard
    {
        QLatin1String scheme;
        int port;
    };
    static const std::array<Standard, 4> standard{{
        {QLatin1String("https"), 443},
        {QLatin1String("http"), 8080},
        {QLatin1String("https"), 7888},
        {QLatin1String("http"), 5888},
    }};
    QStringList candidates;
    for (const Standard &s : standard) {
        if ((typed->scheme.isEmpty() || typed->scheme == s.scheme) && (typed->port == 0 || typed->port == s.port))
            candidates << setupAddress(s.scheme, typed->host, s.port);
    }
    if (candidates.isEmpty()) {
        const QString scheme = typed->scheme.isEmpty() ? QStringLiteral("https") : typed->scheme;
        candidates << setupAddress(scheme, typed->host, typed->port);
    }
    return candidates;
}
