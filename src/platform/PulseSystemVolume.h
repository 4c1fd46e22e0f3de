#pragma once

#include "platform/QtPulseMainloop.h"
#include "platform/SystemVolume.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

struct pa_context;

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

    QCoro::Task<Outcome<>> _connect();
    QCoro::Task<Outcome<std::optional<Sink>>> _defaultSink();
    QCoro::Task<Outcome<>> _setSinkVolume(Sink sink);
    QCoro::Task<Outcome<>> _await(std::shared_ptr<Request> request);
    void _dropContext();
    QString _lastError() const;

    QString _serverAddress;
    QtPulseMainloop _mainloop;
    pa_context *_context = nullptr;
    std::shared_ptr<Request> _connecting;
    std::vector<std::weak_ptr<Request>> _pending;
    QObject _timers;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
