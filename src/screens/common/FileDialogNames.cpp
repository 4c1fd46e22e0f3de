/*
 * Walks a window's item tree for name fields and connects each one's edits to a slot that signals
 * the same field's editing as finished.
 */
#include "screens/common/FileDialogNames.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

void collectNameFields(QQuickItem *item, QList<QQuickItem *> &fields)
{
    if (item->objectName() == QStringLiteral("fileNameTextField"))
        fields << item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectNameFields(child, fields);
}

} // namespace

void FileDialogNames::followTypedNames(QQuickItem *inWindow)
{
    QQuickWindow *window = inWindow ? inWindow->window() : nullptr;
    if (!window)
        return;
    QList<QQuickItem *> fields;
    collectNameFields(window->contentItem(), fields);
    // The string-based connect looks textEdited up at run time, since QQuickItem does not declare
    // it; UniqueConnection keeps a repeated call from doubling the slot.
    for (QQuickItem *field : std::as_const(fields))
        connect(field, SIGNAL(textEdited()), this, SLOT(_nameEdited()), Qt::UniqueConnection);
}

void FileDialogNames::_nameEdited()
{
    if (QObject *field = sender())
        QMetaObject::invokeMethod(field, "editingFinished");
}
