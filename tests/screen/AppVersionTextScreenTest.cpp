/*
 * Checks the version text widget from loading to its final label, with package information that
 * arrives only when the test completes it. The fixture registers a hardware factory holding that
 * source in ServiceLocator, then loads the widget's QML on its own. Tests can therefore examine
 * the waiting state for as long as they need, complete the answer, and check the label or, if the
 * widget has been unloaded, that nothing happens.
 */
#include "core/Completer.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "platform/HardwareServiceFactory.h"
#include "platform/PackageInfoSource.h"
#include "support/ConsoleCapture.h"
#include "support/EventLoopFlush.h"
#include "support/FakeDeviceInfoSource.h"
#include "support/FakeLocalNotificationPluginWrapper.h"
#include "support/QtPrinters.h"
#include "support/RecordingLogger.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QFont>
#include <QQuickItem>
#include <memory>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

// Package information that arrives when the test says so.
class PendingPackageInfo : public PackageInfoSource
{
public:
    // Suspends on the completer's future, so a caller stays waiting until the test calls
    // answer.complete().
    QCoro::Task<Outcome<QString>> version() override { co_return co_await answer.future(); }

    Completer<Outcome<QString>> answer;
};

class AppVersionText : public ::testing::Test
{
protected:
    // Resets the locator first to drop registrations from earlier tests, and registers the factory
    // before loading, so that the widget finds it from the start.
    void SetUp() override
    {
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<HardwareServiceFactory>(std::make_shared<HardwareServiceFactory>(
            std::make_shared<testsupport::FakeDeviceInfoSource>(), HardwareServiceFactory::AudioPlayerFactory{},
            std::make_shared<testsupport::FakeLocalNotificationPluginWrapper>(), packageInfo));
        screen = std::make_unique<testsupport::ScreenTester>();
        ASSERT_TRUE(screen->load(QStringLiteral("screens/widgets/AppVersionTextWidget.qml")))
            << screen->errors().toStdString();
    }
    // Destroys the screen before the services, so that its QML objects go while the locator is
    // still filled.
    void TearDown() override
    {
        screen.reset();
        ServiceLocator::reset();
    }

    bool shown(const char *objectName) const
    {
        QQuickItem *item = screen->findItem(QString::fromLatin1(objectName));
        return item && item->isVisible();
    }
    QObject *label() const { return screen->find(QStringLiteral("appVersionText")); }

    // Created together with the fixture, before SetUp passes it to the factory. Both share the
    // same object, which is how completing it here reaches the widget.
    std::shared_ptr<PendingPackageInfo> packageInfo = std::make_shared<PendingPackageInfo>();
    std::unique_ptr<testsupport::ScreenTester> screen;
};

struct AnswerCase
{
    const char *name;
    Outcome<QString> answer;
    QString text;
    bool bold;
};

// Found by googletest through argument lookup; it prints the case name in place of the raw bytes
// of the struct.
void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppVersionTextAnswer : public AppVersionText, public ::testing::WithParamInterface<AnswerCase>
{
};

// Until complete() is called the progress state cannot end, so the first two checks need no
// waiting. Afterwards the text appears asynchronously and has to be polled for.
TEST_P(AppVersionTextAnswer, SpinsUntilThePlatformAnswersThenShowsWhatCame)
{
    const AnswerCase &c = GetParam();
    EXPECT_TRUE(shown("appVersionProgress"));
    EXPECT_FALSE(shown("appVersionText"));

    packageInfo->answer.complete(c.answer);
    ASSERT_TRUE(waitFor([&] { return shown("appVersionText"); }));
    EXPECT_FALSE(shown("appVersionProgress"));
    EXPECT_EQ(label()->property("text").toString(), c.text);
    EXPECT_EQ(label()->property("font").value<QFont>().bold(), c.bold);
    EXPECT_EQ(label()->property("color").value<QColor>(), QColor(Qt::white));
}

// Success gives a bold "Version: 2.4.1". A failure text is shown trimmed and not bold, and a
// failure without any text falls back to "System error".
INSTANTIATE_TEST_SUITE_P(
    Answers, AppVersionTextAnswer,
    ::testing::Values(AnswerCase{"Version", Outcome<QString>::success(QStringLiteral("2.4.1")),
                                 QStringLiteral("Version: 2.4.1"), true},
                      AnswerCase{"ErrorText", Outcome<QString>::failure(QStringLiteral(" Package information unavailable ")),
                                 QStringLiteral("Package information unavailable"), false},
                      AnswerCase{"NothingSaysWhy", Outcome<QString>::failure(QString()), QStringLiteral("System error"),
                                 false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AppVersionText, AWidgetGoneBeforeTheAnswerIgnoresIt)
{
    auto logger = std::make_shared<testsupport::RecordingLogger>();
    ServiceLocator::registerSingleton<Logger>(logger);
    ASSERT_TRUE(shown("appVersionProgress"));
    // Capturing starts after the widget has loaded, so only output caused by the unload or the
    // late answer is counted.
    testsupport::ConsoleCapture console;

    // The widget has to be gone before the answer completes; the flush then runs queued calls, so
    // a late reaction would happen before the checks.
    screen->unload();
    packageInfo->answer.complete(Outcome<QString>::success(QStringLiteral("2.4.1")));
    ASSERT_TRUE(testsupport::flushQueuedCalls());

    EXPECT_EQ(console.lines(), QStringList());
    EXPECT_EQ(screen->errors(), QString());
    EXPECT_TRUE(logger->records.isEmpty());
    EXPECT_TRUE(logger->errors.isEmpty());
    EXPECT_TRUE(screen->window()->contentItem()->childItems().isEmpty()) << "nothing is left to show";
}

} // namespace
