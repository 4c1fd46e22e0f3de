/*
 * Keeps sessions in memory and ties two kinds of token to them. Signing in creates a session under
 * a random id, and signing in or refreshing ends in issue(), which makes the token pair. _sessions
 * and _refreshIndex change together, so each session has exactly one refresh token in the index.
 * An access token carries only the session id, so checking one means verifying its signature and
 * then finding that session still present.
 */
#include "SandboxSessions.h"

#include "SandboxJwt.h"

#include <QDateTime>
#include <QRandomGenerator>

SandboxSessions::SandboxSessions(int accessTokenLifetimeSeconds)
    : _accessTokenLifetimeSeconds(accessTokenLifetimeSeconds)
    , _signingKey(randomToken(32))
{
}

QByteArray SandboxSessions::randomToken(int bytes)
{
    // Random bytes overwrite the whole buffer, so it needs no initial fill. The result is longer
    // than the count asked for: 32 bytes become 43 characters, 12 become 16.
    QByteArray out(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(out.begin(), out.end());
    return out.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

SandboxSessions::Tokens SandboxSessions::signIn(const QString &uniqueName, const QString &displayName)
{
    const QString sessionId = QString::fromLatin1(randomToken(12));
    Session &session = _sessions[sessionId];
    session = Session{uniqueName, displayName, {}};
    return issue(sessionId, session);
}

std::optional<SandboxSessions::Tokens> SandboxSessions::refresh(const QByteArray &refreshToken,
                                                                const QString &uniqueName)
{
    const auto index = _refreshIndex.constFind(refreshToken);
    if (index == _refreshIndex.cend())
        return std::nullopt;
    // Copied out because removing the index entry below invalidates the iterator.
    const QString sessionId = index.value();
    Session &session = _sessions[sessionId];
    // Checked before anything is removed, so a wrong name leaves the refresh token usable.
    if (session.uniqueName != uniqueName)
        return std::nullopt;
    _refreshIndex.remove(refreshToken);
    return issue(sessionId, session);
}

bool SandboxSessions::logOff(const QByteArray &refreshToken, const QString &uniqueName)
{
    const auto index = _refreshIndex.constFind(refreshToken);
    if (index == _refreshIndex.cend())
        return false;
    const QString sessionId = index.value();
    if (_sessions.value(sessionId).uniqueName != uniqueName)
        return false;
    _refreshIndex.remove(refreshToken);
    _sessions.remove(sessionId);
    return true;
}

std::optional<QString> SandboxSessions::userOfAccessToken(const QByteArray &accessToken) const
{
    const auto claims = SandboxJwt::verify(accessToken, _signingKey, QDateTime::currentSecsSinceEpoch());
    if (!claims)
        return std::nullopt;
    const auto sid = claims->find("sid");
    if (sid == claims->end() || !sid->is_string())
        return std::nullopt;
    // A signature stays good after log-off; this lookup is what ends the token. Access tokens from
    // before a refresh still pass until they expire, since the session id stays the same.
    const auto session = _sessions.constFind(QString::fromStdString(sid->get<std::string>()));
    if (session == _sessions.cend())
        return std::nullopt;
    return session->uniqueName;
}

SandboxSessions::Tokens SandboxSessions::issue(const QString &sessionId, Session &session)
{
    session.refreshToken = randomToken(32);
    _refreshIndex.insert(session.refreshToken, sessionId);
    return Tokens{accessTokenFor(sessionId, session), session.refreshToken};
}

QByteArray SandboxSessions::accessTokenFor(const QString &sessionId, const Session &session) const
{
    // Read once so the three times agree: at 1000 with a lifetime of 300, exp is 1300.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const nlohmann::ordered_json claims = {
        {"unique_name", session.uniqueName.toStdString()},
        {"name", session.displayName.toStdString()},
        {"sid", sessionId.toStdString()},
        {"jti", randomToken(12).toStdString()},
        {"iss", "korimba-sandbox"},
        {"iat", now},
        {"nbf", now},
        {"exp", now + _accessTokenLifetimeSeconds},
    };
    return SandboxJwt::sign(claims, _signingKey);
}
