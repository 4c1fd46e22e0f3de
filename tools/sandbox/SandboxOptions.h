#pragma once

#include <QString>
#include <QtGlobal>

// How a sandbox runs: where it listens, its broker and its one demo user.
struct SandboxOptions
{
    // A loopback address; it is also the host name to enter in the program.
    QString address = QStringLiteral("127.0.0.1");
    // The program probes plain HTTP on 8080 and 5888; 0 picks a free port (tests).
    quint16 httpPort = 5888;

    // True: the sandbox runs its own mosquitto on brokerPort (0: a free port).
    // False: it uses the broker already listening at brokerHost:brokerPort.
    bool startBroker = true;
    QString brokerHost = QStringLiteral("127.0.0.1");
    quint16 brokerPort = 5883;
    QString mosquittoPath = QStringLiteral(KORIMBA_SANDBOX_MOSQUITTO_BIN);

    // The demo user. The user name is the unique name the server knows; sign-in
    // matches it without regard to case.
    QString username = QStringLiteral("demo.nurse");
    QString password = QStringLiteral("demo");
    QString displayName = QStringLiteral("Demo Nurse");

    // Lifetime of an access token; the program refreshes it when a service answers 401.
    int accessTokenLifetimeSeconds = 900;

    // The demo user's worklist starts with a notification of every state; off,
    // it holds only the demo notifications sent (tests count on that).
    bool demoWorklist = false;
};
