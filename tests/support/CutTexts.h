#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

namespace testsupport {

// The texts shown cut (elided, past their line limit, or a word broken or run
// past the edge of a wrapping text) among the visible
// items under `item`, each as "objectName: text".
QStringList cutTexts(QQuickItem *item);
// The same over the whole window, popups included.
QStringList cutTexts(QQuickWindow *window);

} // namespace testsupport
