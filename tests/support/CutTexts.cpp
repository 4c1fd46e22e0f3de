#include "CutTexts.h"

namespace testsupport {

QStringList cutTexts(QQuickItem *item)
{
    QStringList out;
    if (!item || !item->isVisible() || item->opacity() == 0)
        return out;
    if (item->inherits("QQuickText") && item->property("truncated").toBool())
        out << item->objectName() + QStringLiteral(": ") + item->property("text").toString();
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        out << cutTexts(child);
    return out;
}

QStringList cutTexts(QQuickWindow *window)
{
    if (!window || !window->contentItem())
        return {};
    QQuickItem *content = window->contentItem();
    // The window's root item holds the content and the popups' overlay.
    return cutTexts(content->parentItem() ? content->parentItem() : content);
}

} // namespace testsupport
