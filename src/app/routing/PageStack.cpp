/*
 * Holds the entries of one navigator without owning them and filters them into pages and dialogs
 * for QML, building a new list on each read.
 */
#include "app/routing/PageStack.h"

#include "app/routing/RouteEntry.h"

PageStack::PageStack(QObject *parent) : QObject(parent) {}

void PageStack::setAll(QList<RouteEntry *> entries)
{
    if (entries == _all)
        return;
    _all = std::move(entries);
    emit entriesChanged();
}

QList<QObject *> PageStack::entryObjects() const
{
    QList<QObject *> out;
    for (RouteEntry *e : _all) {
        if (!e->isDialog())
            out.append(e);
    }
    return out;
}

QList<QObject *> PageStack::dialogObjects() const
{
    QList<QObject *> out;
    for (RouteEntry *e : _all) {
        if (e->isDialog())
            out.append(e);
    }
    return out;
}

QList<QObject *> PageStack::coveredDialogObjects() const
{
    // For page A, dialog D, page B, dialog E the search stops at B, index 2, so D is covered and E
    // is not. With dialogs alone it ends at -1 and the result is empty.
    qsizetype topPage = _all.size() - 1;
    while (topPage >= 0 && _all[topPage]->isDialog())
        --topPage;
    QList<QObject *> out;
    for (qsizetype i = 0; i < topPage; ++i) {
        if (_all[i]->isDialog())
            out.append(_all[i]);
    }
    return out;
}
