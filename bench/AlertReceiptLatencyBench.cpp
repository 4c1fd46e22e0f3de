// Latency of the alerting path, one notification at a time: from the publish
// at the broker to the delivery receipt arriving at the back end. Goals: p50
// at most 2 ms, p99 at most 10 ms, and neither more than 1.5 times that of a
// minimal client measured in the same run (libmosquitto on its own thread that
// posts the receipt at once over a kept-alive socket). The fake back end
// serves from a thread of its own, so an arrival is timed when it comes, not
// when the program's thread is next free. Fails only when a receipt never comes.
#include "AlertPath.h"

#include <QtQml/qqmlextensionplugin.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

namespace {

using namespace alertbench;

constexpr double p50GoalMs = 2;
constexpr double p99GoalMs = 10;
constexpr double baselineFactor = 1.5;
// Sent before the measured ones and not counted: the first message after a
// subscription can wait out a delayed ACK (about 40 ms) on loopback.
constexpr int warmUpCount = 5;
// A receipt later than this counts as lost.
constexpr int receiptTimeoutMs = 3000;

// The least a client can do: on each message, parse the id and write the
// receipt as an HTTP/1.1 request on a socket kept open, then read the answer.
// All of it on libmosquitto's network thread.
class BaselineClient : public ThreadedMqttClient
{
public:
    ~BaselineClient() override
    {
        close();
        if (_fd >= 0)
            ::close(_fd);
    }

    bool connectBackend(quint16 port)
    {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_fd < 0)
            return false;
        const int one = 1;
        ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _hostHeader = "127.0.0.1:" + std::to_string(port);
        return ::connect(_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }

    std::atomic<int> failures = 0;

protected:
    void onMessage(const mosquitto_message &message) override
    {
        const auto *bytes = static_cast<const char *>(message.payload);
        const auto json = nlohmann::json::parse(bytes, bytes + message.payloadlen, nullptr, false);
        if (!json.is_object() || !json.contains("id") || !json["id"].is_string()) {
            ++failures;
            return;
        }
        const std::string request = "POST /notifications/" + json["id"].get<std::string>() +
                                    "/updates?newStatus=4 HTTP/1.1\r\nHost: " + _hostHeader +
                                    "\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n";
        if (!writeAll(request) || !readAnswer())
            ++failures;
    }

private:
    bool writeAll(const std::string &data)
    {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += std::size_t(n);
        }
        return true;
    }

    // Head and Content-Length body, so the next request starts on a clean stream.
    bool readAnswer()
    {
        for (;;) {
            const std::size_t end = _in.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::size_t length = 0;
                std::string head = _in.substr(0, end);
                for (char &c : head)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                const std::size_t at = head.find("content-length:");
                if (at != std::string::npos)
                    length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
                if (_in.size() >= end + 4 + length) {
                    const bool ok = _in.compare(0, 12, "HTTP/1.1 200") == 0;
                    _in.erase(0, end + 4 + length);
                    return ok;
                }
            }
            char buffer[4096];
            const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            _in.append(buffer, std::size_t(n));
        }
    }

    int _fd = -1;
    std::string _hostHeader;
    std::string _in;
};

struct Run
{
    std::vector<double> latenciesMs;
    int lost = 0;
};

// One message at a time: publish, wait for its receipt, next. When the first
// few receipts never come at all, the rest are not tried.
Run measure(ThreadedMqttClient &publisher, testsupport::FakeBackend &backend, ReceiptLog &receipts, const char *prefix,
            int count)
{
    Run run;
    for (int n = -warmUpCount; n < count; ++n) {
        if (n >= 0 && run.lost >= 3 && run.latenciesMs.empty()) {
            run.lost += count - n;
            break;
        }
        const QString id = n < 0 ? benchId(prefix, 90000 - n) : benchId(prefix, n);
        const QByteArray payload = notificationPayload(id);
        const Clock::time_point sent = Clock::now();
        if (!publisher.publish(newTopic, payload)) {
            ++run.lost;
            continue;
        }
        const bool came = runUntil(backend, [&] { return receipts.has(id); }, receiptTimeoutMs);
        if (n < 0) {
            run.lost += !came;
            continue;
        }
        if (came)
            run.latenciesMs.push_back(msBetween(sent, receipts.at(id)));
        else
            ++run.lost;
    }
    return run;
}

void report(const char *who, const Run &run, int count)
{
    std::printf("%s: %d of %d receipts\n", who, int(run.latenciesMs.size()), count);
    if (run.latenciesMs.empty())
        return;
    std::printf("  p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", percentile(run.latenciesMs, 0.5),
                percentile(run.latenciesMs, 0.99), percentile(run.latenciesMs, 1.0));
}

} // namespace

int main(int argc, char **argv)
{
    prepareProcess();
    QGuiApplication application(argc, argv);
    nameApplication();
    const int count = briefMode(argc, argv) ? 100 : 1000;

    testsupport::BrokerLauncher broker;
    if (!broker.start()) {
        std::fprintf(stderr, "broker: %s\n", qPrintable(broker.errorString()));
        return 2;
    }
    ProgramSession session;
    auto &backend = session.app.backend;
    ReceiptLog receipts(backend);
    // The back end answers from its own thread, as one on another machine
    // would: the program's thread is busy ringing and showing meanwhile.
    BackendThread backendThread(backend);
    if (!backendThread.isListening() || !session.listen())
        return 2;
    ThreadedMqttClient publisher;
    if (!publisher.open(broker.host(), broker.port())) {
        std::fprintf(stderr, "publisher could not connect\n");
        return 2;
    }

    std::printf("Publish at the broker to delivery receipt at the back end, %d messages one at a time\n", count);

    // The baseline first, alone on the broker's topic.
    Run baseline;
    {
        BaselineClient client;
        if (!client.connectBackend(backend.port()) || !client.open(broker.host(), broker.port(), newTopic)) {
            std::fprintf(stderr, "baseline client could not connect\n");
            return 2;
        }
        baseline = measure(publisher, backend, receipts, "base", count);
        if (client.failures > 0)
            std::fprintf(stderr, "baseline client: %d failed receipts\n", client.failures.load());
    }
    report("baseline client (libmosquitto + socket)", baseline, count);

    if (!session.start(broker)) {
        std::fprintf(stderr, "the program did not start its session\n");
        return 2;
    }
    const Run program = measure(publisher, backend, receipts, "prog", count);
    session.stop();
    report("program", program, count);

    if (program.latenciesMs.empty()) {
        std::printf("no receipts (notifier not built)\n");
        return 1;
    }
    const double p50 = percentile(program.latenciesMs, 0.5);
    const double p99 = percentile(program.latenciesMs, 0.99);
    printFigure("p50", p50, "ms", "<= 2 ms", p50 <= p50GoalMs);
    printFigure("p99", p99, "ms", "<= 10 ms", p99 <= p99GoalMs);
    if (!baseline.latenciesMs.empty()) {
        const double r50 = p50 / percentile(baseline.latenciesMs, 0.5);
        const double r99 = p99 / percentile(baseline.latenciesMs, 0.99);
        printFigure("p50 / baseline p50", r50, "x", "<= 1.5x", r50 <= baselineFactor);
        printFigure("p99 / baseline p99", r99, "x", "<= 1.5x", r99 <= baselineFactor);
    }
    printCount("receipts", long(program.latenciesMs.size()), count);
    if (receipts.repeats() > 0)
        std::printf("  %d repeated receipts\n", receipts.repeats());
    if (program.lost > 0 || baseline.lost > 0) {
        std::printf("LOST: %d receipts of the program, %d of the baseline\n", program.lost, baseline.lost);
        return 1;
    }
    return 0;
}
