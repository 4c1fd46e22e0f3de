#pragma once

#include "pipeline/background/ForegroundTaskHandler.h"
#include "pipeline/background/ForegroundTaskRunner.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace testsupport {

// The background task's runner inside the test's own process, the test
// playing the main instance: it runs the entry routine on this event loop,
// hands the task the requests the test sends (kept until the task has given
// its handler, then handed over before its start, as a platform runner may)
// and keeps every message the task sends back.
class InProcessForegroundTaskRunner : public QObject, public ForegroundTaskRunner
{
    Q_OBJECT

public:
    InProcessForegroundTaskRunner();
    ~InProcessForegroundTaskRunner() override;

    void start(EntryRoutine entry) override;
    void setTaskHandler(std::shared_ptr<ForegroundTaskHandler> handler) override;
    void sendDataToMain(const nlohmann::ordered_json &data) override;

    // The main instance's side.
    void sendDataToTask(nlohmann::ordered_json data);
    void pressNotificationButton(const QString &buttonId);
    // Ends the task; true when it was taken down within the time.
    bool destroy(int timeoutMs = 5000);

    ForegroundTaskHandler *handler() const { return _handler.get(); }
    bool entryDone() const { return *_entryDone; }
    bool startDone() const { return *_startDone; }
    // Spins the event loop until the task's start has ended.
    bool waitForStart(int timeoutMs = 5000) const;
    // Spins until every request handed over so far was applied or dropped.
    bool waitForRequests(int timeoutMs = 5000) const;

    // What the task sent, in order.
    std::vector<nlohmann::ordered_json> messages;
    std::vector<nlohmann::ordered_json> messagesOfType(int type) const;
    // Spins until a message of the type arrives that `match` accepts (any,
    // without one); answers it, or null when none came in time.
    nlohmann::ordered_json waitForMessage(int type, const std::function<bool(const nlohmann::ordered_json &)> &match = {},
                                          int timeoutMs = 5000) const;

private:
    void _handOver(nlohmann::ordered_json data);

    std::shared_ptr<ForegroundTaskHandler> _handler;
    std::vector<nlohmann::ordered_json> _waiting;
    std::shared_ptr<bool> _entryDone = std::make_shared<bool>(false);
    std::shared_ptr<bool> _startDone = std::make_shared<bool>(false);
    std::shared_ptr<int> _requestsRunning = std::make_shared<int>(0);
    bool _destroyed = false;
};

} // namespace testsupport
