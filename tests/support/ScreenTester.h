#pragma once

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantMap>

namespace testsupport {

// Loads one QML page (a window or an item, which is then hosted in a window)
// and finds its controls by objectName.
class ScreenTester
{
public:
    ScreenTester();
    ~ScreenTester();

    // Loads "qrc:/qt/qml/Korimba/<relativePath>"; initial properties are set on the root.
    bool load(const QString &relativePath, const QVariantMap &initialProperties = {});
    bool loadUrl(const QUrl &url, const QVariantMap &initialProperties = {});
    // Destroys the loaded page, as leaving the screen would; the window that hosts an item
    // stays open.
    void unload();

    QQmlApplicationEngine &engine() { return _engine; }
    QObject *root() const { return _root; }
    QQuickWindow *window() const { return _window; }
    QString errors() const { return _errors; }

    // Any object under the root (items, popups' content) with this objectName.
    QObject *find(const QString &objectName) const;
    QQuickItem *findItem(const QString &objectName) const;
    // The first visible item with this objectName in the visual tree under
    // `item` (a list's or a page's rows); null for none.
    static QQuickItem *findVisible(QQuickItem *item, const QString &objectName);
    // Every item with this objectName in the visual tree under `item`, depth
    // first; with `visibleOnly`, only those shown.
    static QList<QQuickItem *> findAll(QQuickItem *item, const QString &objectName, bool visibleOnly = false);

    // Presses and releases the left button in the middle of the item.
    bool click(const QString &objectName);
    // Types text into a text field by setting its text and emitting the edit signal.
    bool setText(const QString &objectName, const QString &text);
    // Types into a field key by key, as a hand does: the field takes the
    // focus, its text is selected, and each character is a key press.
    void typeKeys(QQuickItem *field, const QString &keys);
    // Renders one frame; false when the scene graph could not grab the window.
    bool renderFrame();

private:
    QQmlApplicationEngine _engine;
    QObject *_root = nullptr;
    QQuickWindow *_window = nullptr;
    std::unique_ptr<QQuickWindow> _hostWindow;
    QString _errors;
};

} // namespace testsupport
