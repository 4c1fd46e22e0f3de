/*
 * Decides for each navigation whether it goes elsewhere, and remembers one location across the
 * login. A signed-out request is stored and answered with the login; the first signed-in call that
 * gets past the login and setup check hands it back.
 */
#include "app/routing/RedirectHelper.h"

#include <QGuiApplication>

namespace {

RedirectHelper::SignedInReader &processReader()
{
    static RedirectHelper::SignedInReader reader;
    return reader;
}

} // namespace

RedirectHelper::RedirectHelper(SignedInReader isSignedIn) : _isSignedIn(std::move(isSignedIn))
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        _lifecycle = QObject::connect(app, &QGuiApplication::applicationStateChanged,
                                      [this](Qt::ApplicationState s) { _onStateChanged(s); });
    }
}

RedirectHelper::~RedirectHelper()
{
    // The lambda captures this and has no context object, so Qt would go on calling it after
    // destruction.
    QObject::disconnect(_lifecycle);
}

void RedirectHelper::setSignedInReader(SignedInReader reader)
{
    processReader() = std::move(reader);
}

bool RedirectHelper::isSignedIn() const
{
    if (_isSignedIn)
        return _isSignedIn();
    const auto &reader = processReader();
    return reader && reader();
}

std::optional<QString> RedirectHelper::getRedirect(const RouteState &state)
{
    const QString &matched = state.matchedLocation();
    // Checked first, or a signed-out visit to the login would redirect to itself and overwrite the
    // pending location.
    if (matched == QStringLiteral("/login") || matched == QStringLiteral("/setup"))
        return std::nullopt;
    if (!isSignedIn()) {
        _pendingLocation = state.fullPath();
        return QStringLiteral("/login");
    }
    if (_pendingLocation) {
        const QString pending = *_pendingLocation;
        // Cleared before returning, so the next call does not redirect to it again.
        _pendingLocation.reset();
        return pending;
    }
    if (matched == QStringLiteral("/"))
        return QStringLiteral("/home");
    return std::nullopt;
}

void RedirectHelper::_onStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationInactive)
        _pendingLocation.reset();
}
