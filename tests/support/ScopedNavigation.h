#pragma once

#include <memory>

class AppRouter;
class NavigationMgr;

namespace testsupport {

// Registers a NavigationMgr over a fresh route table for the life of a test,
// with a signed-in flag the test sets, and the notification service (not
// started) through which the main shell's screens get their notifications;
// forgets every service-locator registration afterwards.
class ScopedNavigation
{
public:
    explicit ScopedNavigation(bool signedIn = true);
    ~ScopedNavigation();
    ScopedNavigation(const ScopedNavigation &) = delete;
    ScopedNavigation &operator=(const ScopedNavigation &) = delete;

    NavigationMgr &mgr() const { return *_mgr; }
    AppRouter &router() const;
    void setSignedIn(bool signedIn) { *_signedIn = signedIn; }

private:
    std::shared_ptr<bool> _signedIn;
    std::shared_ptr<NavigationMgr> _mgr;
};

} // namespace testsupport
