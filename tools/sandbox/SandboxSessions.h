#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The sign-in sessions of a sandbox run: an opaque refresh token per session and
// short-lived access tokens (JWTs signed with a key made for this run, so a restart
// of the sandbox ends every session, as a server that forgot them would).
class SandboxSessions
{
public:
    struct Tokens
    {
        QByteArray accessToken;
        QByteArray refreshToken;
    };

    explicit SandboxSessions(int accessTokenLifetimeSeconds);

    // A new session for the user's unique name.
    Tokens signIn(const QString &uniqueName, const QString &displayName);
    // New tokens for a known refresh token of the named user; the old refresh token
    // stops working (rotation). None when the pair is unknown.
    std::optional<Tokens> refresh(const QByteArray &refreshToken, const QString &uniqueName);
    // Ends the session of a known refresh token of the named user; its access tokens
    // stop working at once. False when the pair is unknown.
    bool logOff(const QByteArray &refreshToken, const QString &uniqueName);
    // The unique name behind a valid access token of a live session; none otherwise.
    std::optional<QString> userOfAccessToken(const QByteArray &accessToken) const;

    int activeSessionCount() const { return int(_sessions.size()); }

private:
    struct Session
    {
        QString uniqueName;
        QString displayName;
        QByteArray refreshToken;
    };

    Tokens issue(const QString &sessionId, Session &session);
    QByteArray accessTokenFor(const QString &sessionId, const Session &session) const;
    static QByteArray randomToken(int bytes);

    const int _accessTokenLifetimeSeconds;
    const QByteArray _signingKey;
    QHash<QString, Session> _sessions;        // by session id
    QHash<QByteArray, QString> _refreshIndex; // refresh token -> session id
};
