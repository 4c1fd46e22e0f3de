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
