#pragma once

#include <QString>
#include <QVariant>

// The texts a list row is given. A row shows a line or two of each, and a
// view lays a text out whole before it cuts it to its lines: one title of a
// megabyte held the window for half a minute. So texts past a length that no
// real title, name or message reaches are cut, with an ellipsis. A
// notification's content screen cuts the server's texts the same way.
namespace ListText {

inline constexpr qsizetype maxLength = 4000;

bool isOverlong(const QString &text);
// The text, or its first maxLength - 1 code units (never half a surrogate
// pair) and "…".
QString bounded(const QString &text);

// Whether a value holds an overlong text: itself, or in a list or map.
bool holdsOverlong(const QVariant &value);
// The value with each text in it bounded; unchanged when none is overlong.
QVariant bounded(const QVariant &value);

} // namespace ListText
