/*
 * Relays the snackbar stream and the lost-connection flag to the root screen as signals, from the
 * moment its component is complete.
 */
#include "app/messages/MyAppState.h"

#include "app/messages/BannerStatusHelper.h"
#include "app/messages/SnackBarMessageHelper.h"

#include <QTimer>

MyAppState::MyAppState(QObject *parent) : QObject(parent) {}

MyAppState::~MyAppState()
{
    _subscriptions.dispose();
}

void MyAppState::componentComplete()
{
    _subscriptions.add(SnackBarMessageHelper::instance().onSnackbar().listen(this, [this](const SnackbarMessage &m) {
        emit snackbar(m.message, m.isError, m.errorDetails.value_or(QString()), int(m.duration.count()));
    }));
    // This object is the timer's context, so nothing subscribes if it is destroyed within the
    // delay.
    QTimer::singleShot(bannerSubscribeDelayMs, this, [this] {
        _subscriptions.add(BannerStatusHelper::instance().isConnectionLost.stream().listen(
            this, [this](const bool &lost) { emit connectionLostChanged(lost); }));
    });
}
