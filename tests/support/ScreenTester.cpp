/*
 * Loads a QML screen into a real window and lets a test find its items, click, type and grab
 * frames. load() must succeed first: it sets the root object and the window that the input methods
 * send their events to. Lookups go by objectName, partly over QObject children and partly over the
 * visual tree. QML warnings and load errors gather in one text.
 */
#include "ScreenTester.h"

#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QTest>
#include <utility>

namespace testsupport {

ScreenTester::ScreenTester()
{
    // Qt 6.4 does not look for modules under the resource root by itself.
    _engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&_engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &warnings) {
        for (const auto &w : warnings)
            _errors += w.toString() + QLatin1Char('\n');
    });
}

ScreenTester::~ScreenTester()
{
    if (_window)
        _window->hide();
}

bool ScreenTester::load(const QString &relativePath, const QVariantMap &initialProperties)
{
    return loadUrl(QUrl(QStringLiteral("qrc:/qt/qml/Korimba/") + relativePath), initialProperties);
}

bool ScreenTester::loadUrl(const QUrl &url, const QVariantMap &initialProperties)
{
    QQmlComponent component(&_engine, url);
    if (component.isError()) {
        _errors += component.errorString();
        return false;
    }
    QObject *obj = component.createWithInitialProperties(initialProperties);
    if (!obj) {
        _errors += component.errorString();
        return false;
    }
    // Keeps the QML engine's garbage collector from deleting the object while the test holds it;
    // the engine as parent still cleans up if unload() is not called.
    QQmlEngine::setObjectOwnership(obj, QQmlEngine::CppOwnership);
    obj->setParent(&_engine);
    _root = obj;
    if (auto *w = qobject_cast<QQuickWindow *>(obj)) {
        _window = w;
    } else if (auto *item = qobject_cast<QQuickItem *>(obj)) {
        // A bare item needs a window to be drawn. The window is at least 800 x 600 and the item is
        // stretched to fill it: 1000 x 400 becomes 1000 x 600.
        _hostWindow = std::make_unique<QQuickWindow>();
        _hostWindow->resize(qMax<int>(item->width(), 800), qMax<int>(item->height(), 600));
        item->setParentItem(_hostWindow->contentItem());
        item->setSize(_hostWindow->size());
        _window = _hostWindow.get();
    } else {
        _errors += QStringLiteral("root is neither a window nor an item");
        return false;
    }
    _window->show();
    return QTest::qWaitForWindowExposed(_window);
}

void ScreenTester::unload()
{
    // When the root is the window itself, the pointer is cleared before the delete so that the
    // destructor does not hide a deleted window. A host window stays.
    if (_root == _window)
        _window = nullptr;
    delete std::exchange(_root, nullptr);
}

namespace {

// Depth first over the visual tree: pages made by loaders and stack views are
// not always QObject children of what shows them.
QQuickItem *findVisual(QQuickItem *item, const QString &objectName)
{
    if (item->objectName() == objectName)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisual(child, objectName))
            return found;
    }
    return nullptr;
}

} // namespace

// Goes on past hidden items of the same name, where find() may return one of them.
QQuickItem *ScreenTester::findVisible(QQuickItem *item, const QString &objectName)
{
    if (!item)
        return nullptr;
    if (item->objectName() == objectName && item->isVisible())
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisible(child, objectName))
            return found;
    }
    return nullptr;
}

// Parents come before their children and siblings in child order; a null item gives an empty list.
QList<QQuickItem *> ScreenTester::findAll(QQuickItem *item, const QString &objectName, bool visibleOnly)
{
    QList<QQuickItem *> found;
    if (!item)
        return found;
    if (item->objectName() == objectName && (!visibleOnly || item->isVisible()))
        found.append(item);
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        found += findAll(child, objectName, visibleOnly);
    return found;
}

QObject *ScreenTester::find(const QString &objectName) const
{
    if (!_root)
        return nullptr;
    if (_root->objectName() == objectName)
        return _root;
    // The QObject children are tried first, from the root and then from the window's content; the
    // walk over the visual tree comes last. With duplicate names the first hit wins.
    if (auto *o = _root->findChild<QObject *>(objectName))
        return o;
    if (_window && _window->contentItem()) {
        if (auto *o = _window->contentItem()->findChild<QObject *>(objectName))
            return o;
        // The window's root item holds the content and the popups' overlay.
        QQuickItem *top = _window->contentItem()->parentItem() ? _window->contentItem()->parentItem()
                                                               : _window->contentItem();
        if (QQuickItem *found = findVisual(top, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem *ScreenTester::findItem(const QString &objectName) const
{
    return qobject_cast<QQuickItem *>(find(objectName));
}

bool ScreenTester::click(const QString &objectName)
{
    auto *item = findItem(objectName);
    // Qt would send the mouse event to the window regardless, so hidden or disabled items are
    // refused here. True means the click was sent, not that the item handled it.
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    // Window coordinates of the middle: for a 100 x 40 item, its own point (50, 20) mapped to the
    // scene.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

void ScreenTester::typeKeys(QQuickItem *field, const QString &keys)
{
    field->forceActiveFocus(Qt::TabFocusReason);
    // Selects the present text so that the first key replaces it.
    QTest::keyClick(_window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : keys)
        QTest::keyClick(_window, c.toLatin1());
}

bool ScreenTester::setText(const QString &objectName, const QString &text)
{
    auto *item = find(objectName);
    if (!item)
        return false;
    // False also when the object has no text property.
    if (!item->setProperty("text", text))
        return false;
    // Setting the property does not emit textEdited as typing would, so it is raised by hand for
    // the handlers; the result is ignored because not every object with a text has that signal.
    QMetaObject::invokeMethod(item, "textEdited", Qt::DirectConnection);
    return true;
}

bool ScreenTester::renderFrame()
{
    if (!_window)
        return false;
    // Grabbing makes the scene render; a null image means that it failed.
    const QImage img = _window->grabWindow();
    return !img.isNull();
}

} // namespace testsupport
