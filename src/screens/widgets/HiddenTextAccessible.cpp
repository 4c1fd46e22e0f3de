/*
 * Gives text inputs that declare a hiddenTextName property an accessible interface, so that
 * assistive tools can read and drive them. The installed factory answers Qt's request for an
 * interface with a HiddenTextField for such an input and with null for any other object. The field
 * keeps no copy of the input's state: each answer is read from the item when asked. The content is
 * given out only as displayText, the form the echo mode shows.
 */
#include "screens/widgets/HiddenTextAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

namespace {

// Marks an input for this interface and also holds its accessible name. The factory tests that the
// property exists, not that it has a value.
constexpr char nameProperty[] = "hiddenTextName";
// TextInput.Normal; the other echo modes hide the text.
constexpr int echoNormal = 0;

// Whether Qt Quick gives the item an accessible interface of its own: it does
// for items with an Accessible attached object (a child of the item).
bool accessibleItem(const QQuickItem *item)
{
    // The attached object's class is private to Qt Quick, so it is recognised by its class name.
    for (const QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return true;
    }
    return false;
}

// The methods read the item unchecked, so callers must ask isValid first: QAccessibleObject
// answers false once the item is destroyed.
class HiddenTextField : public QAccessibleObject, public QAccessibleTextInterface
{
public:
    explicit HiddenTextField(QQuickItem *item) : QAccessibleObject(item) {}

    QWindow *window() const override { return item()->window(); }
    // As Qt Quick finds an item's parent: the nearest accessible item, or the window.
    QAccessibleInterface *parent() const override
    {
        QQuickWindow *window = item()->window();
        for (QQuickItem *at = item()->parentItem(); at; at = at->parentItem()) {
            // The content item stands for the window itself, so the walk up ends there with the
            // window's interface.
            if (window && at == window->contentItem())
                return QAccessible::queryAccessibleInterface(window);
            if (accessibleItem(at))
                return QAccessible::queryAccessibleInterface(at);
        }
        // Reached when the parents run out first, as for an item that is in no window.
        return nullptr;
    }
    // The field is a leaf: its text is offered through the text interface, and the child methods
    // all have to agree on that.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override
    {
        const QQuickItem *field = item();
        const bool readOnly = field->property("readOnly").toBool();
        QAccessible::State state;
        // Follows the echo mode, so it clears when the text is revealed.
        state.passwordEdit = hidden();
        state.editable = !readOnly;
        state.readOnly = readOnly;
        state.focusable = true;
        state.focused = field->hasActiveFocus();
        state.disabled = !field->isEnabled();
        // An opacity of zero is tested separately because isVisible stays true for it; only the
        // item's own opacity counts here, not a parent's.
        state.invisible =
            !field->window() || !field->window()->isVisible() || !field->isVisible() || qFuzzyIsNull(field->opacity());
        return state;
    }
    QString text(QAccessible::Text type) const override
    {
        switch (type) {
        case QAccessible::Name:
            return item()->property(nameProperty).toString();
        case QAccessible::Value:
            return shown();
        default:
            return {};
        }
    }
    QRect rect() const override
    {
        const QQuickItem *field = item();
        // Screen coordinates need a window to map through; without one the rectangle is empty.
        if (!field->window() || !field->isVisible())
            return {};
        return globalRect(QRectF(0, 0, field->width(), field->height()));
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The text interface is the second base class, so its address differs from that of this
        // object. The cast adjusts the pointer before it turns into void and loses its type.
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
    }

    // The text as the field shows it: a hidden text never leaves as itself.
    QString text(int startOffset, int endOffset) const override
    {
        // The end offset is exclusive: 1 to 3 gives mid(1, 2), the second and third characters.
        return shown().mid(startOffset, endOffset - startOffset);
    }
    // Counts the shown characters, so that offsets match the text given out; with an echo mode
    // that shows nothing it is 0.
    int characterCount() const override { return int(shown().size()); }
    int cursorPosition() const override { return item()->property("cursorPosition").toInt(); }
    void setCursorPosition(int position) override { item()->setProperty("cursorPosition", position); }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        // Index 0 is the only valid one, as the input has at most one selection; otherwise both
        // offsets are 0.
        const bool any = selectionIndex == 0 && selectionCount() == 1;
        *startOffset = any ? item()->property("selectionStart").toInt() : 0;
        *endOffset = any ? item()->property("selectionEnd").toInt() : 0;
    }
    int selectionCount() const override
    {
        return item()->property("selectionStart").toInt() != item()->property("selectionEnd").toInt() ? 1 : 0;
    }
    // Replaces any present selection, since the input cannot hold a second one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { QMetaObject::invokeMethod(item(), "deselect"); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        // Called by name through the meta-object, because the input's C++ class is private to Qt
        // Quick.
        QMetaObject::invokeMethod(item(), "select", Q_ARG(int, startOffset), Q_ARG(int, endOffset));
    }
    QRect characterRect(int offset) const override
    {
        QRectF local;
        QMetaObject::invokeMethod(item(), "positionToRectangle", Q_RETURN_ARG(QRectF, local), Q_ARG(int, offset));
        return globalRect(local);
    }
    // A field's offsets by position are not reached from C++ (its positionAt
    // is for QML only); none is as good for a single line of hidden text.
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports the whole text as one run without attributes, so a caller stepping from run to run
    // is done after the first.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // The cast holds because the factory creates this class only for a QQuickItem.
    QQuickItem *item() const { return static_cast<QQuickItem *>(object()); }
    bool hidden() const { return item()->property("echoMode").toInt() != echoNormal; }
    QString shown() const { return item()->property("displayText").toString(); }
    QRect globalRect(const QRectF &local) const
    {
        const QQuickItem *field = item();
        // The item must be in a window. Mapping the whole rectangle, not just its corner, carries
        // the item's scaling into the size.
        const QRectF scene = field->mapRectToScene(local);
        return QRect(field->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
};

QAccessibleInterface *hiddenTextFactory(const QString &, QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    // The class test also accepts types derived from the input, and a negative index means the
    // property is not declared.
    if (!item || !item->inherits("QQuickTextInput") || item->metaObject()->indexOfProperty(nameProperty) < 0)
        return nullptr;
    // QAccessible takes ownership of the new interface and deletes it.
    return new HiddenTextField(item);
}

} // namespace

void HiddenTextAccessible::install()
{
    // Qt asks the factory installed last first, so a null answer passes the object on to the
    // earlier ones.
    QAccessible::installFactory(hiddenTextFactory);
}
