// The matrix of a profile of 300 categories and 5 levels on the profile
// screen's matrix widget (offscreen, 1300 by 800), every category expanded,
// its data from the fake back end over HTTP. Each step changes the search
// text (narrowing the grid to a few groups or rows, then widening it to all
// again) and measures from the change to the next frame drawn, which shows
// the recomputed grid.
//
// Prints the median, 95th percentile and worst beside the goal of one frame
// (16.7 ms), and, for scale, a frame that only draws the cells again (the
// table moved by a pixel): Qt's wait before a requested frame and the drawing
// itself, in software on a machine without a GPU. Figures are printed, not
// asserted: it fails only when it cannot measure. Options: --steps=N (default
// 200), --brief (20 steps).
#include "MatrixBenchProfile.h"
#include "app/window/SceneGraphBackend.h"
#include "screens/profiles/NotificationProfileDetailsVM.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"

#include <QElapsedTimer>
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
#include <nlohmann/json.hpp>
#include <vector>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

using nlohmann::ordered_json;
using testsupport::FakeAnswer;

namespace {

constexpr double frameGoalMs = 16.7;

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

void report(const char *what, double value)
{
    std::printf("%-44s %8.2f ms   goal <= %.1f ms   %s\n", what, value, frameGoalMs,
                value <= frameGoalMs ? "met" : "MISSED");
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
    int steps = 200;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--brief") == 0)
            steps = 20;
        else if (std::strncmp(argv[i], "--steps=", 8) == 0)
            steps = std::max(1, std::atoi(argv[i] + 8));
    }

    const matrixbench::Profile data = matrixbench::profile();
    const int count = data.categoryCount;
    const ordered_json &tree = data.tree;
    const ordered_json profile = {{"id", "bench"}, {"name", "Bench"}, {"numberOfEscalationLevels", 5},
                                  {"categorySettings", data.categorySettings},
                                  {"abstractRoles", {"Nurse", "Role 1", "Role 2", "Role 3", "Role 4"}}};

    testsupport::ServerBackedApp server;
    if (!server.start()) {
        std::fprintf(stderr, "the fake back end did not start\n");
        return 2;
    }
    server.backend.on("GET", "/config/profiles/bench", FakeAnswer::json(QByteArray::fromStdString(profile.dump())));
    server.backend.on("GET", "/categories", FakeAnswer::json(QByteArray::fromStdString(tree.dump())));
    server.backend.on("GET", "/config/profiles",
                      FakeAnswer::json(QByteArrayLiteral(R"([{"id":"bench","name":"Bench"}])")));

    auto *vm = new NotificationProfileDetailsVM(QStringLiteral("bench"));
    testsupport::ScreenTester screen;
    if (!screen.load(QStringLiteral("screens/profiles/CategoryEscalationMatrixWidget.qml"),
                     {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm)},
                      {QStringLiteral("width"), 1300},
                      {QStringLiteral("height"), 800}})) {
        std::fprintf(stderr, "the matrix did not load: %s\n", qPrintable(screen.errors()));
        return 2;
    }
    QQuickWindow *window = screen.window();
    window->resize(1300, 800);
    if (!waitFor([&] { return vm->gridData.value().hasData(); }, 15000)) {
        std::fprintf(stderr, "the grid never came\n");
        return 2;
    }
    vm->expandAll();
    const int allRows = vm->gridModel().rowCount();

    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> swaps;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { swaps.push_back(clock.nsecsElapsed()); });
    QTest::qWait(500);

    // Alternates between narrowing the grid by a search and widening it again.
    const QStringList searches{QStringLiteral("Category g1"), QString(), QStringLiteral("g7-2"), QString()};
    std::vector<double> frames;
    std::vector<double> calls; // the recompute and the model's update, within the call
    for (int s = 0; s < steps; ++s) {
        QTest::qWait(20); // a frame apart, as typing is
        const std::size_t before = swaps.size();
        const qint64 start = clock.nsecsElapsed();
        vm->setSearchText(searches[s % searches.size()]);
        calls.push_back(double(clock.nsecsElapsed() - start) / 1e6);
        if (!waitFor([&] { return swaps.size() > before; }, 2000)) {
            std::fprintf(stderr, "no frame came after a change\n");
            return 2;
        }
        frames.push_back(double(swaps.at(before) - start) / 1e6);
    }
    // The floor: the table scrolled by a pixel, so every cell shown is drawn
    // again with nothing recomputed, from the change to the frame.
    std::vector<double> redraws;
    QQuickItem *table = screen.findItem(QStringLiteral("matrixTable"));
    for (int s = 0; table && s < std::max(10, steps / 2); ++s) {
        QTest::qWait(20);
        const std::size_t before = swaps.size();
        const qint64 start = clock.nsecsElapsed();
        table->setProperty("contentY", s % 2 == 0 ? 1.0 : 0.0);
        if (!waitFor([&] { return swaps.size() > before; }, 2000))
            break;
        redraws.push_back(double(swaps.at(before) - start) / 1e6);
    }
    std::sort(redraws.begin(), redraws.end());
    std::sort(frames.begin(), frames.end());
    std::sort(calls.begin(), calls.end());
    std::printf("Matrix of %d categories x 5 levels (%d rows expanded), %d changes\n", count, allRows, steps);
    report("change to next frame, median", frames[frames.size() / 2]);
    report("change to next frame, 95th percentile",
           frames.at(std::min(frames.size() - 1, std::size_t(double(frames.size()) * 0.95))));
    report("change to next frame, worst", frames.back());
    std::printf("%-44s %8.2f ms   (median; the rest is layout and drawing)\n", "of which recompute and model update",
                calls[calls.size() / 2]);

    if (!redraws.empty())
        std::printf("%-44s %8.2f ms   (median; the floor of the figures above)\n",
                    "cells redrawn, nothing recomputed", redraws[redraws.size() / 2]);

    screen.unload();
    vm->dispose();
    delete vm;
    return 0;
}
