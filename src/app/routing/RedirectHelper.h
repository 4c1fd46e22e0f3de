#pragma once

#include "app/routing/RouteState.h"

#include <QMetaObject>
#include <QString>
#include <functional>
#include <optional>

// The redirect guard: a signed-out user goes to the login, and after the next
// signed-in navigation on to the location that was asked for meanwhile.
class RedirectHelper
{
public:
    using SignedInReader = std::function<bool()>;

    // Without a reader it asks the process-wide one (see setSignedInReader).
    explicit RedirectHelper(SignedInReader isSignedIn = {});
    ~RedirectHelper();
    RedirectHelper(const RedirectHelper &) = delete;
    RedirectHelper &operator=(const RedirectHelper &) = delete;

    std::optional<QString> getRedirect(const RouteState &state);

    // Forgets the pending location when the application becomes inactive.
    void _onStateChanged(Qt::ApplicationState state);

    const std::optional<QString> &pendingLocation() const { return _pendingLocation; }

    // Where the process-wide guard reads whether a user is signed in (the
    // session's signed-in flag). Until it is set nobody counts as signed in.
    static void setSignedInReader(SignedInReader reader);

private:
    bool isSignedIn() const;

    SignedInReader _isSignedIn;
    std::optional<QString> _pendingLocation;
    QMetaObject::Connection _lifecycle;
};
