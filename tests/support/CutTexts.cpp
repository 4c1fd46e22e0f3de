#include "CutTexts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>

namespace testsupport {

namespace {

// A wrapping text breaks a word that is wider than its line inside the word
// (or lets it run past its edge).
QString brokenWord(QQuickItem *text)
{
    // Text.NoWrap is 0; Text.WrapAtWordBoundaryOrAnywhere and the others wrap.
    if (text->property("wrapMode").toInt() == 0 || text->width() <= 0)
        return {};
    const QFontMetricsF metrics(text->property("font").value<QFont>());
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = text->property("text").toString().split(space, Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (metrics.horizontalAdvance(word) > text->width() + 1)
            return word;
    }
    return {};
}

} // namespace

QStringList cutTexts(QQuickItem *item)
{
    QStringList out;
    if (!item || !item->isVisible() || item->opacity() == 0)
        return out;
    if (item->inherits("QQuickText") && item->property("truncated").toBool())
        out << item->objectName() + QStringLiteral(": ") + item->property("text").toString();
    else if (item->inherits("QQuickText") && item->property("textFormat").toInt() != 1 /* Text.RichText */) {
        if (const QString word = brokenWord(item); !word.isEmpty())
            out << item->objectName() + QStringLiteral(": ") + item->property("text").toString() +
                       QStringLiteral(" (breaks \"") + word + QStringLiteral("\")");
    }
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
