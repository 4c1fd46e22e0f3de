#include "api/HostnameHelper.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace {

// A bracketed IPv6 literal or a name, then an optional port.
const QRegularExpression &hostPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(?:\[([0-9A-Fa-f:.]+)\]|([^\[\]:]+))(?::([0-9]{1,5}))?$)"));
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

} // namespace

bool HostnameHelper::isValidHost(const QString &text)
{
    const auto match = hostPattern().match(text);
    if (!match.hasMatch())
        return false;
    const QString ipv6 = match.captured(1);
    if (!ipv6.isEmpty()) {
        QHostAddress address;
        if (!address.setAddress(ipv6) || address.protocol() != QAbstractSocket::IPv6Protocol)
            return false;
    } else {
        const QString name = match.captured(2);
        for (const char32_t c : name.toUcs4()) {
            if (!isNameCharacter(c))
                return false;
        }
        if (name.startsWith(QLatin1Char('.')) || name.contains(QStringLiteral("..")))
            return false;
    }
    if (match.capturedLength(3) > 0) {
        const int port = match.captured(3).toInt();
        if (port < 1 || port > 65535)
            return false;
    }
    // The URL parser has the last word on the name itself (international
    // names, label lengths).
    const QUrl url(QStringLiteral("http://") + text + QStringLiteral("/"), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() && url.path() == QLatin1String("/")
        && !url.hasQuery() && !url.hasFragment();
}

QString HostnameHelper::withoutPort(const QString &text)
{
    const auto match = hostPattern().match(text);
    if (!match.hasMatch() || match.capturedLength(3) == 0)
        return text;
    return text.left(match.capturedStart(3) - 1);
}
