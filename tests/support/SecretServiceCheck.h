#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// Why the real Secret Service can't be reached here, or an empty text when it can.
inline QString secretServiceMissing()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("no D-Bus session bus");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
        return QStringLiteral("no Secret Service on the session bus");
    return {};
}

} // namespace testsupport

// Skips a test that needs the real keyring on machines without one; CI sets
// KORIMBA_REQUIRE_SECRET_SERVICE=1 so a broken keyring set-up fails instead of skipping.
#define KORIMBA_SKIP_WITHOUT_SECRET_SERVICE()                                              \
    do {                                                                                   \
        const QString why = testsupport::secretServiceMissing();                           \
        if (!why.isEmpty()) {                                                              \
            if (qEnvironmentVariableIntValue("KORIMBA_REQUIRE_SECRET_SERVICE") == 1)       \
                FAIL() << why.toStdString();                                               \
            GTEST_SKIP() << why.toStdString();                                             \
        }                                                                                  \
    } while (false)
