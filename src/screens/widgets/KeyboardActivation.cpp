#include "screens/widgets/KeyboardActivation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>

#include <algorithm>

namespace {

constexpr int closeOnEscapeFlag = 0x10; // Popup.CloseOnEscape

// The children of an item, topmost first (as drawn: a higher z, then the later one).
QList<QQuickItem *> topmostFirst(QQuickItem *item)
{
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    std::reverse(children.begin(), children.end());
    return children;
}

enum class Found { nothing, handled };

Found leaveIn(QQuickItem *item)
{
    if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0)
        return Found::nothing;
    if (item->inherits("QQuickPopupItem")) {
        QObject *popup = item->parent();
        // A tool tip shown is closed first, as it would otherwise linger over
        // whatever the Escape would have gone back to.
        if (popup && (!popup->inherits("QQuickToolTip") || popup->property("opened").toBool())) {
            if (popup->inherits("QQuickToolTip") || (popup->property("closePolicy").toInt() & closeOnEscapeFlag))
                QMetaObject::invokeMethod(popup, "close");
            return Found::handled;
        }
        return Found::nothing;
    }
    for (QQuickItem *child : topmostFirst(item)) {
        if (leaveIn(child) == Found::handled)
            return Found::handled;
    }
    // A dialog of the router takes Escape itself, even when the focus is elsewhere.
    if (item->objectName() == QLatin1String("routeDialog")) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &escape);
        return Found::handled;
    }
    if (item->property("leavesOnEscape").toBool()) {
        QMetaObject::invokeMethod(item, "clicked");
        return Found::handled;
    }
    return Found::nothing;
}

} // namespace

KeyboardActivation::KeyboardActivation(QObject *parent) : QObject(parent) {}

KeyboardActivation::~KeyboardActivation()
{
    if (_root)
        _root->removeEventFilter(this);
}

void KeyboardActivation::setWindow(QQuickWindow *window)
{
    if (window == _window)
        return;
    if (_root)
        _root->removeEventFilter(this);
    _window = window;
    _root = window ? window->contentItem() : nullptr;
    // On the root item, it sees a key only after every item under the focus let it pass.
    if (_root)
        _root->installEventFilter(this);
    emit windowChanged();
}

bool KeyboardActivation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _root || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier || key->isAutoRepeat())
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return _pressFocusedButton();
    if (key->key() == Qt::Key_Escape)
        return _leaveTopmost();
    return false;
}

bool KeyboardActivation::_pressFocusedButton()
{
    QQuickItem *focused = _window ? _window->activeFocusItem() : nullptr;
    if (!focused || !focused->inherits("QQuickAbstractButton") || !focused->isEnabled())
        return false;
    // Space, so that a switch toggles and a button shows its press as it does for Space.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(focused, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(focused, &release);
    return true;
}

bool KeyboardActivation::_leaveTopmost()
{
    return _root && leaveIn(_root) == Found::handled;
}
