#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class RouteEntry;

// One navigator's stack of entries, bottom first, as the screens render it.
// The router changes it; QML only reads it.
class PageStack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(QList<QObject *> entries READ entryObjects NOTIFY entriesChanged)
    Q_PROPERTY(QList<QObject *> dialogs READ dialogObjects NOTIFY entriesChanged)
    // Dialogs opened before the top-most page: a page pushed over them
    // (a full-screen alert) covers them until it leaves.
    Q_PROPERTY(QList<QObject *> coveredDialogs READ coveredDialogObjects NOTIFY entriesChanged)
    Q_PROPERTY(int depth READ depth NOTIFY entriesChanged)
public:
    explicit PageStack(QObject *parent = nullptr);

    // Pages (and shells) and dialogs in stack order.
    const QList<RouteEntry *> &all() const { return _all; }
    void setAll(QList<RouteEntry *> entries);

    QList<QObject *> entryObjects() const;
    QList<QObject *> dialogObjects() const;
    QList<QObject *> coveredDialogObjects() const;
    int depth() const { return int(_all.size()); }
    RouteEntry *top() const { return _all.isEmpty() ? nullptr : _all.back(); }

signals:
    void entriesChanged();

private:
    QList<RouteEntry *> _all;
};
