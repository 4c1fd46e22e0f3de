/*
 * Adjusts Qt Quick file dialogs from C++ by searching the window's item tree for them and setting
 * properties on what is found. mendOpenDialogs only finds the window and queues the work; _mend
 * does it on a later turn of the event loop and connects the name field to _nameEdited.
 */
#include "screens/common/QtFileDialogs.h"

#include "app/theme/MyTheme.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The popup items of Qt's file dialogs: their QObject parent is the dialog.
void collectDialogItems(QQuickItem *item, QList<QQuickItem *> &found)
{
    // Matched by class name, as these are private Qt types. The search stops at a match, so
    // nothing inside a dialog is listed.
    if (item->inherits("QQuickPopupItem") && item->parent() && item->parent()->inherits("QQuickFileDialogImpl")) {
        found << item;
        return;
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectDialogItems(child, found);
}

QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    // Depth first, the item itself before its children; null when nothing in the subtree has the
    // name.
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

void QtFileDialogs::mendOpenDialogs(QObject *itemOrWindow)
{
    auto *window = qobject_cast<QQuickWindow *>(itemOrWindow);
    // An item that is in no window ends like null or any other object: nothing is queued.
    if (auto *item = qobject_cast<QQuickItem *>(itemOrWindow))
        window = item->window();
    if (!window)
        return;
    // The dialog's own items reach the window after its open() returns.
    QMetaObject::invokeMethod(
        this,
        [this, window = QPointer<QQuickWindow>(window)] {
            // The window may have been destroyed before the queued call runs.
            if (window)
                _mend(window);
        },
        Qt::QueuedConnection);
}

void QtFileDialogs::_mend(QQuickWindow *window)
{
    QList<QQuickItem *> dialogItems;
    collectDialogItems(window->contentItem(), dialogItems);
    for (QQuickItem *popupItem : std::as_const(dialogItems)) {
        QObject *dialog = popupItem->parent();
        dialog->setProperty("modal", true);
        dialog->setProperty("dim", true);
        auto *background = dialog->property("background").value<QQuickItem *>();
        if (background && !MyTheme::shadows()) {
            if (QObject *layer = background->property("layer").value<QObject *>())
                layer->setProperty("enabled", false);
        }
        // Mending the same dialog twice must not connect it twice. Qt can tell duplicates apart
        // only for member slots, not for lambdas.
        if (QQuickItem *field = findNamed(popupItem, QStringLiteral("fileNameTextField")))
            connect(field, SIGNAL(textEdited()), this, SLOT(_nameEdited()), Qt::UniqueConnection);
    }
}

void QtFileDialogs::_nameEdited()
{
    // A signal can be invoked by name, which emits it on the field that was edited.
    if (QObject *field = sender())
        QMetaObject::invokeMethod(field, "editingFinished");
}
