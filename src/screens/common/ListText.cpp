/*
 * Measures and cuts texts by one limit, counted in UTF-16 code units, going down through nested
 * lists and maps. The check only looks; the cut asks it first, so a value with nothing overlong
 * comes back as it was.
 */
#include "screens/common/ListText.h"

#include "core/TruncateString.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>

namespace ListText {

bool isOverlong(const QString &text)
{
    return text.size() > maxLength;
}

QString bounded(const QString &text)
{
    if (!isOverlong(text))
        return text;
    // One unit is kept for the ellipsis: a text of 4001 units becomes at most 3999 and the
    // ellipsis, 4000 in all, so bounding it again changes nothing.
    return TruncateString::truncate(text, maxLength - 1) + QChar(0x2026);
}

bool holdsOverlong(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return isOverlong(value.toString());
    case QMetaType::QStringList: {
        const QStringList texts = value.toStringList();
        return std::any_of(texts.begin(), texts.end(), [](const QString &t) { return isOverlong(t); });
    }
    case QMetaType::QVariantList: {
        const QVariantList values = value.toList();
        return std::any_of(values.begin(), values.end(), [](const QVariant &v) { return holdsOverlong(v); });
    }
    case QMetaType::QVariantMap: {
        const QVariantMap values = value.toMap();
        return std::any_of(values.begin(), values.end(), [](const QVariant &v) { return holdsOverlong(v); });
    }
    // Other types, numbers for example, count as holding no text and pass through as they are.
    default:
        return false;
    }
}

QVariant bounded(const QVariant &value)
{
    if (!holdsOverlong(value))
        return value;
    switch (value.typeId()) {
    case QMetaType::QString:
        return bounded(value.toString());
    case QMetaType::QStringList: {
        QStringList texts = value.toStringList();
        for (QString &text : texts)
            text = bounded(text);
        return texts;
    }
    case QMetaType::QVariantList: {
        QVariantList values = value.toList();
        for (QVariant &v : values)
            v = bounded(v);
        return values;
    }
    case QMetaType::QVariantMap: {
        QVariantMap values = value.toMap();
        // Only the map's values are cut; its keys stay whole, so lookups by key still find them.
        for (QVariant &v : values)
            v = bounded(v);
        return values;
    }
    default:
        return value;
    }
}

} // namespace ListText
