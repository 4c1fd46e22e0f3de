#pragma once

#include "core/SubscriptionGroup.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The root screen's subscriptions: the snackbar stream at once, the
// lost-connection flag half a second later (it replays its current value to
// the new listener). Both end with the root screen.
class MyAppState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
public:
    static constexpr int bannerSubscribeDelayMs = 500;

    explicit MyAppState(QObject *parent = nullptr);
    ~MyAppState() override;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void snackbar(const QString &message, bool isError, const QString &errorDetails, int durationMs);
    void connectionLostChanged(bool lost);

private:
    SubscriptionGroup _subscriptions;
};
