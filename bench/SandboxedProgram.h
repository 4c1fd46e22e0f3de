#pragma once

// The program as a user starts it (its binary in a process of its own, see
// testsupport::ProgramProcess), signed in to the sandbox, which this process
// runs on a loopback address of its own: what the audible benchmark's burst
// and the soak's program mode share. The delivery receipts are taken from the
// sandbox's request log, with the time each came.
// KORIMBA_BENCH_SANDBOX_LOG=1 prints that log.

#include "AlertPath.h"
#include "SandboxServer.h"
#include "support/ProgramProcess.h"

#include <QHash>

#include <cstdio>
#include <unistd.h>

namespace alertbench {

class SandboxedProgram
{
public:
    // `net`: the address's second byte, one for each benchmark, so that runs
    // of two of them side by side do not meet on the probe ports.
    explicit SandboxedProgram(int net) : sandbox(optionsFor(net))
    {
        const bool echo = !qEnvironmentVariableIsEmpty("KORIMBA_BENCH_SANDBOX_LOG");
        QObject::connect(&sandbox, &SandboxServer::logLine, [this, echo](const QString &line) {
            if (echo)
                std::fprintf(stderr, "sandbox: %s\n", qPrintable(line));
            static const QString marker = QStringLiteral(" /notifications/");
            const qsizetype at = line.indexOf(marker);
            if (at < 0 || !line.contains(QStringLiteral("POST")) || !line.contains(QStringLiteral("newStatus=4")))
                return;
            const qsizetype from = at + marker.size();
            const QString id = line.mid(from, line.indexOf(QLatin1Char('/'), from) - from);
            if (!receipts.contains(id))
                receipts.insert(id, Clock::now());
        });
    }

    // The sandbox, then the program with its toasts on `bus`, until it is
    // signed in; says why not on stderr.
    bool start(const QString &bus)
    {
        testsupport::ProgramProcess::Options options;
        options.bus = bus;
        return start(options);
    }
    bool start(const testsupport::ProgramProcess::Options &options)
    {
        if (!sandbox.start()) {
            std::fprintf(stderr, "the sandbox did not start: %s\n", qPrintable(sandbox.errorString()));
            return false;
        }
        if (!program.start(sandbox, options) || !program.waitUntilSignedIn()) {
            std::fprintf(stderr, "the program did not sign in\n");
            return false;
        }
        return true;
    }

    SandboxServer sandbox;
    testsupport::ProgramProcess program;
    // When the first receipt of each notification id reached the sandbox.
    QHash<QString, Clock::time_point> receipts;

private:
    static SandboxOptions optionsFor(int net)
    {
        SandboxOptions options;
        const int pid = int(getpid());
        options.address = QStringLiteral("127.%1.%2.%3").arg(net).arg((pid >> 8) & 0xff).arg((pid & 0xff) | 1);
        options.brokerHost = options.address;
        options.brokerPort = 0;
        return options;
    }
};

} // namespace alertbench
