/*
 * Sets up one attached window, brings it forward on request and guards its closing. init() and
 * attachWindow() may come in either order: each records its half, and _applySetup() acts once both
 * are there. Close events pass through eventFilter(), which reports them instead of letting them
 * through while prevention is on, until closeAndQuit() raises _quitting.
 */
#include "app/window/DesktopWindowMgr.h"

#include "core/ServiceLocator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>

DesktopWindowMgr &DesktopWindowMgr::instance()
{
    return ServiceLocator::processWide<DesktopWindowMgr>(
        [] { return ServiceLocator::getOrCreate<DesktopWindowMgr>([] { return new DesktopWindowMgr(); }); });
}

DesktopWindowMgr *DesktopWindowMgr::create(QQmlEngine *, QJSEngine *)
{
    DesktopWindowMgr *mgr = &instance();
    QQmlEngine::setObjectOwnership(mgr, QQmlEngine::CppOwnership);
    return mgr;
}

DesktopWindowMgr::DesktopWindowMgr() : _quit([] { QCoreApplication::exit(0); }) {}

QCoro::Task<void> DesktopWindowMgr::init()
{
    _setupWanted = true;
    _applySetup();
    co_return;
}

QCoro::Task<void> DesktopWindowMgr::setPreventClose(bool preventClose)
{
    _preventClose = preventClose;
    co_return;
}

void DesktopWindowMgr::attachWindow(QWindow *window)
{
    // Attaching the same window again must not repeat the set-up, which would undo a maximised
    // state chosen since.
    if (window == _window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (!_window)
        return;
    _window->installEventFilter(this);
    _applySetup();
}

namespace {

// One display frame.
constexpr qint64 frameMs = 17;

} // namespace

bool DesktopWindowMgr::bringToFront()
{
    if (!_window)
        return false;
    const bool shown = _window->isVisible() && !(_window->windowStates() & Qt::WindowMinimized);
    // Only a shown window may skip the work: one minimised 5 ms after the last call is still
    // restored.
    if (shown && _broughtToFront.isValid() && _broughtToFront.elapsed() < frameMs)
        return true;
    _broughtToFront.start();
    // Clears the minimised bit alone, so a maximised window comes back maximised.
    if (_window->windowStates() & Qt::WindowMinimized)
        _window->setWindowStates(_window->windowStates() & ~Qt::WindowMinimized);
    if (!_window->isVisible())
        _window->show();
    _window->raise();
    _window->requestActivate();
    return true;
}

void DesktopWindowMgr::closeAndQuit()
{
    // QCoreApplication::exit does not ask the windows again, and the flag
    // lets this close through even if prevention was switched on meanwhile.
    _quitting = true;
    if (_window)
        _window->close();
    if (_quit)
        _quit();
}

void DesktopWindowMgr::setQuitHandler(std::function<void()> quit)
{
    _quit = std::move(quit);
    // Lets close prevention work again after an earlier closeAndQuit().
    _quitting = false;
}

bool DesktopWindowMgr::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::Close && _preventClose && !_quitting) {
        // ignore() tells Qt that the close was refused, and returning true keeps the event from
        // the window's own handler.
        event->ignore();
        emit closeRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DesktopWindowMgr::_applySetup()
{
    if (!_setupWanted || !_window)
        return;
    const Qt::WindowStates states = _window->windowStates();
    if (states & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        _window->setWindowStates(Qt::WindowNoState);
    _window->setMinimumSize(minimumSize);
    _window->setFlag(Qt::WindowStaysOnTopHint, true);
}
