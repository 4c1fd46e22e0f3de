#pragma once

#include "platform/PulseConnection.h"
#include "platform/SystemVolume.h"

#include <QString>
#include <memory>

// The volume of the default output of the PulseAudio sound server (PipeWire
// serves the same protocol), over libpulse on the Qt event loop. It connects
// on first use and again after the server went away; it never starts a server.
class PulseSystemVolume : public SystemVolume
{
public:
    // A server that neither connects nor answers within this counts as failed.
    static constexpr int answerTimeoutMs = 3000;
    // The step of raiseVolumeByStep, in hundredths of full volume.
    static constexpr int stepPercent = 5;

    // An empty address is the server that libpulse finds itself (PULSE_SERVER,
    // then the user's own).
    explicit PulseSystemVolume(QString serverAddress = {});
    ~PulseSystemVolume() override;
    PulseSystemVolume(const PulseSystemVolume &) = delete;
    PulseSystemVolume &operator=(const PulseSystemVolume &) = delete;

    QCoro::Task<Outcome<std::optional<double>>> getVolume() override;
    QCoro::Task<Outcome<>> setVolume(double volume) override;
    QCoro::Task<Outcome<>> raiseVolumeByStep() override;

    struct Request;

private:
    struct Sink;

    QCoro::Task<Outcome<std::optional<Sink>>> _defaultSink();
    QCoro::Task<Outcome<>> _setSinkVolume(Sink sink);

    PulseConnection _connection;
};
