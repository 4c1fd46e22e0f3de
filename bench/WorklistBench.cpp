// The worklist with many notifications (1,000 by default: 900 awaiting a
// response, 100 accepted), its screen on a window of 800 by 900, its list from
// the fake back end over HTTP.
//
// Prints each figure beside its goal:
//   first frame of the list after the user's notifications arrive   goal <= 100 ms
//   frames while scrolling through it, worst and 95th percentile     goal <= 16 ms
//   resident memory of the process afterwards                       goal <= 120 MB
// Figures are printed, not asserted: a slow or busy machine does not fail it.
// It fails only when it cannot measure (no list, no frames).
//
// Options: --count=N (notifications, default 1000), --scroll-frames=N (default 600),
// --title-chars=N (each title that long, as a server may send: --count=20
// --title-chars=1000000 is the list of megabyte titles).
// Draws offscreen unless QT_QPA_PLATFORM says otherwise.
#include "app/theme/MyTheme.h"
#include "app/window/SceneGraphBackend.h"
#include "repositories/UserNotificationsRepo.h"
#include "screens/activenotifications/ActiveNotificationsVM.h"
#include "support/ScopedNavigation.h"
#include "support/ScopedNotificationBackend.h"
#include "support/ScreenTester.h"
#include "support/UserNotificationsAnswer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

namespace {

constexpr double firstFrameGoalMs = 100;
constexpr double frameGoalMs = 16;
constexpr double memoryGoalMb = 120;

int option(int argc, char **argv, const char *name, int fallback)
{
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
            return std::max(1, std::atoi(argv[i] + length + 1));
    }
    return fallback;
}

// The answer of "/notifications/my": `count` notifications of mixed priority,
// time, location and patient, a tenth of them accepted; titles of
// `titleChars` characters when given.
QByteArray listAnswer(int count, int titleChars)
{
    nlohmann::ordered_json awaiting = nlohmann::ordered_json::array();
    nlohmann::ordered_json accepted = nlohmann::ordered_json::array();
    for (int n = 0; n < count; ++n) {
        nlohmann::ordered_json item =
            testsupport::notificationListItem(QStringLiteral("wl-%1").arg(n), n % 7, n % 60);
        item["title"] = "Bed exit alarm " + std::to_string(n);
        if (titleChars > 0) {
            std::string title = item["title"].get<std::string>();
            while (title.size() < std::size_t(titleChars))
                title += " words";
            title.resize(std::size_t(titleChars));
            item["title"] = title;
        }
        item["loc"] = "Room " + std::to_string(100 + n % 250);
        item["catId"] = std::to_string(n % 20);
        if (n % 3 == 0)
            item["patientName"] = "Patient " + std::to_string(n);
        if (n % 10 == 9) {
            item["activeState"] = 1;
            accepted.push_back(item);
        } else {
            awaiting.push_back(item);
        }
    }
    const nlohmann::ordered_json answer = {{"associatedNotifications", awaiting}, {"acceptedNotifications", accepted}};
    return QByteArray::fromStdString(answer.dump());
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void report(const char *what, double value, const char *op, double goal, const char *unit)
{
    const bool met = value <= goal;
    std::printf("%-44s %8.1f %s   goal %s %.0f %s   %s\n", what, value, unit, op, goal, unit, met ? "met" : "MISSED");
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("KorimbaBench"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    SceneGraphBackend::chooseAtStartUp();
    const int count = option(argc, argv, "--count", 1000);
    const int scrollFrames = option(argc, argv, "--scroll-frames", 600);
    const int titleChars = option(argc, argv, "--title-chars", 0);

    testsupport::ScopedNavigation navigation;
    testsupport::ScopedNotificationBackend notifications;
    if (!notifications.isReady()) {
        std::fprintf(stderr, "the fake back end did not start\n");
        return 2;
    }
    // Late enough that the screen is up, showing progress, when the list comes.
    notifications.backend.on("GET", "/notifications/my",
                             testsupport::FakeAnswer::json(listAnswer(count, titleChars)).after(500));

    // The arrival of the data: before the view model's own listener.
    std::shared_ptr<UserNotificationsRepo> repo = UserNotificationsRepo::acquire();
    QElapsedTimer clock;
    clock.start();
    qint64 dataAt = -1;
    repo->notificationsState.addListener([&] {
        if (dataAt < 0 && repo->notificationsState.value().hasData())
            dataAt = clock.nsecsElapsed();
    });
    auto vm = std::make_unique<ActiveNotificationsVM>();

    testsupport::ScreenTester screen;
    if (!screen.load(QStringLiteral("screens/activenotifications/ActiveNotificationsView.qml"),
                     {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}})) {
        std::fprintf(stderr, "the screen did not load: %s\n", qPrintable(screen.errors()));
        return 2;
    }
    QQuickWindow *window = screen.window();
    window->resize(800, 900);

    std::vector<qint64> swaps;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { swaps.push_back(clock.nsecsElapsed()); });

    if (!waitFor([&] { return dataAt >= 0; }, 15000)) {
        std::fprintf(stderr, "the notifications never came\n");
        return 2;
    }
    QQuickItem *list = screen.findItem(QStringLiteral("notificationList"));
    if (!waitFor([&] { return list && list->isVisible() && !swaps.empty() && swaps.back() > dataAt; }, 5000)) {
        std::fprintf(stderr, "the list was never drawn\n");
        return 2;
    }
    const qint64 firstFrame = *std::find_if(swaps.begin(), swaps.end(), [&](qint64 t) { return t > dataAt; });
    const int rows = vm->items()->count();
    std::printf("Worklist of %d rows (%d notifications and their two headings)\n", rows, count);
    if (titleChars > 0)
        std::printf("Each title %d characters long\n", titleChars);
    report("first frame after the data arrived", double(firstFrame - dataAt) / 1e6, "<=", firstFrameGoalMs, "ms");

    // Let the arrival's animations end, then scroll down and back up, one
    // step a frame, each step as far as a quick flick moves in a frame.
    QTest::qWait(600);
    const qreal step = 60;
    std::vector<double> frames;
    frames.reserve(std::size_t(scrollFrames));
    qreal direction = 1;
    for (int f = 0; f < scrollFrames; ++f) {
        const qreal maxY = list->property("contentHeight").toReal() - list->height();
        qreal y = list->property("contentY").toReal() + direction * step;
        if (y >= maxY || y <= 0) {
            direction = -direction;
            y = std::clamp(y, 0.0, std::max<qreal>(0, maxY));
        }
        const std::size_t before = swaps.size();
        const qint64 start = clock.nsecsElapsed();
        list->setProperty("contentY", y);
        if (!waitFor([&] { return swaps.size() > before; }, 2000)) {
            std::fprintf(stderr, "no frame came while scrolling\n");
            return 2;
        }
        frames.push_back(double(swaps.at(before) - start) / 1e6);
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double worst = sorted.back();
    const double p95 = sorted.at(std::min(sorted.size() - 1, std::size_t(double(sorted.size()) * 0.95)));
    std::printf("Scrolled %d frames of %.0f px\n", scrollFrames, step);
    report("scroll frame, 95th percentile", p95, "<=", frameGoalMs, "ms");
    report("scroll frame, worst", worst, "<=", frameGoalMs, "ms");
    report("resident memory", residentMb(), "<=", memoryGoalMb, "MB");

    screen.unload();
    vm->dispose();
    repo->release();
    return 0;
}
