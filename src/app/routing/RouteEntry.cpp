/*
 * Carries one stack entry from the built page to deletion. The constructor takes the view model
 * and its disposer out of the RoutePage; leave() ends the entry's use, and the object is deleted
 * once it has left and no view holds it. Screens therefore have to pair attachView with
 * detachView, in either order relative to leave().
 */
#include "app/routing/RouteEntry.h"

#include "app/routing/NavigationCompletion.h"
#include "app/routing/NavigationShell.h"

#include <QQmlEngine>

RouteEntry::RouteEntry(Kind kind, const RouteNode *node, QString matchedLocation, QUrl uri, RoutePage page,
                       QObject *parent)
    : QObject(parent),
      _kind(kind),
      _node(node),
      _matchedLocation(std::move(matchedLocation)),
      _uri(std::move(uri)),
      _screen(page.screen()),
      _component(page.component()),
      _pageProperties(page.properties()),
      _arguments(page.arguments()),
      _viewModel(page.takeViewModel()),
      _dispose(page.takeDisposer())
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    if (_viewModel)
        QQmlEngine::setObjectOwnership(_viewModel.get(), QQmlEngine::CppOwnership);
}

RouteEntry::~RouteEntry()
{
    // Set before leave(), which would otherwise schedule a deleteLater on an object already being
    // destroyed.
    _destroying = true;
    leave();
}

QString RouteEntry::location() const
{
    return _uri.toString(QUrl::FullyEncoded);
}

void RouteEntry::setUri(QUrl uri)
{
    if (uri == _uri)
        return;
    _uri = std::move(uri);
    emit uriChanged();
}

QVariantMap RouteEntry::properties() const
{
    QVariantMap out = _pageProperties;
    if (_viewModel)
        out.insert(QStringLiteral("vm"), QVariant::fromValue<QObject *>(_viewModel.get()));
    if (_shell)
        out.insert(QStringLiteral("shell"), QVariant::fromValue<NavigationShell *>(_shell));
    return out;
}

void RouteEntry::setShell(NavigationShell *shell)
{
    _shell = shell;
    if (_shell) {
        _shell->setParent(this);
        QQmlEngine::setObjectOwnership(_shell, QQmlEngine::CppOwnership);
    }
}

bool RouteEntry::sameIdentity(const RouteNode *node, const QString &matchedLocation) const
{
    // The query is not compared, so the same page with another query counts as the same entry. A
    // dialog never matches.
    return _kind != Kind::dialog && _node == node && _matchedLocation == matchedLocation;
}

std::shared_ptr<NavigationCompletion> RouteEntry::completion()
{
    // A request made after leaving gets a finished completion, as nothing would complete a new
    // one.
    if (!_completion)
        _completion = _left ? NavigationCompletion::completed() : NavigationCompletion::create();
    return _completion;
}

void RouteEntry::leave()
{
    if (_left)
        return;
    // Set first, so a nested call from a disposer or a signal handler returns at once.
    _left = true;
    if (_shell) {
        for (int b = _shell->branchCount() - 1; b >= 0; --b) {
            const QList<RouteEntry *> entries = _shell->takeBranch(b);
            for (auto it = entries.rbegin(); it != entries.rend(); ++it)
                (*it)->leave();
        }
    }
    if (_viewModel && _dispose) {
        // Moved out before the call so it cannot run twice. The view model itself lives on until
        // the entry is deleted.
        auto dispose = std::move(_dispose);
        _dispose = nullptr;
        dispose(_viewModel.get());
    }
    if (_completion)
        _completion->complete();
    emit left();
    deleteWhenUnused();
}

void RouteEntry::attachView()
{
    ++_views;
}

void RouteEntry::detachView()
{
    if (_views > 0)
        --_views;
    deleteWhenUnused();
}

void RouteEntry::deleteWhenUnused()
{
    // An entry that leaves with one view attached stays; the detachView that brings the count to 0
    // deletes it.
    if (_left && _views == 0 && !_destroying)
        deleteLater();
}
