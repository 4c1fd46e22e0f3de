#include "screens/notificationdetails/NotificationDetailsVM.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>

using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

const QByteArray simpleText =
    R"({"baseData":{"id":"n1","categoryId":"22","type":0,"title":"<b>Bed exit</b>","locationId":"room-1",)"
    R"("locationName":"Room 101","locationType":4,"time":"2026-03-05T08:15:30Z"},)"
    R"("message":"<i>Patient</i> left the bed without help. Please check on her and raise the rails before you go.","patientName":"Ana Ruiz"})";

// The details screen with its view model against the fake back end over HTTP.
class NotificationDetailsScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        app.backend.on("GET", "/history/simple-text/n1_3", FakeAnswer::json(simpleText));
        app.backend.on("POST", "/notifications/n1_3/updates", FakeAnswer::statusOnly(200));
        app.backend.on("GET", "/history/updates/n1_3",
                       FakeAnswer::json(R"({"updates":[{"locationLevel":-1,"update":{"id":"n1","status":0,)"
                                        R"("time":"2026-03-05T08:15:30Z","source":1}}]})"));
    }
    void TearDown() override
    {
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        if (vm)
            vm->dispose();
    }
    void open(const QByteArray &details, bool popOnClose = true)
    {
        app.backend.on("GET", "/notifications/n1_3/details", FakeAnswer::json(details));
        vm = std::make_unique<NotificationDetailsVM>(NotificationDetailsArgs{
            .notificationId = QStringLiteral("n1_3"), .type = NotificationType::simpletext, .popOnClose = popOnClose});
        ASSERT_TRUE(screen.load(QStringLiteral("screens/notificationdetails/NotificationDetailsView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}}))
            << screen.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return vm->optionsState().hasData() && vm->isContentLoaded(); }));
        ASSERT_TRUE(screen.renderFrame());
    }
    bool shown(const char *objectName) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(objectName));
        return item && item->isVisible() && item->width() > 0;
    }
    bool enabled(const char *objectName) const
    {
        return screen.findItem(QString::fromLatin1(objectName))->isEnabled();
    }
    QString textOf(const char *objectName) const
    {
        return screen.find(QString::fromLatin1(objectName))->property("text").toString();
    }

    testsupport::ServerBackedApp app;
    std::unique_ptr<NotificationDetailsVM> vm;
    testsupport::ScreenTester screen;
};

TEST_F(NotificationDetailsScreen, TheRowHoldsTheOfferedActionsInTheirOrder)
{
    open(R"({"actions":{"accept":true,"reset":true,"complete":true},"activeState":1,"escalationLevel":1})");
    for (const char *key : {"closeButton", "resetButton", "completeButton", "acceptButton"})
        EXPECT_TRUE(shown(key)) << key;
    EXPECT_FALSE(shown("escalateButton"));
    const auto x = [&](const char *key) { return screen.findItem(QString::fromLatin1(key))->x(); };
    EXPECT_LT(x("closeButton"), x("resetButton"));
    EXPECT_LT(x("resetButton"), x("completeButton"));
    EXPECT_LT(x("completeButton"), x("acceptButton"));
    EXPECT_EQ(textOf("latestStatusText"), QStringLiteral("Level"));
    // Outside texts are plain: tags stay visible as typed.
    EXPECT_EQ(textOf("notificationTitle"), QStringLiteral("<b>Bed exit</b>"));
    EXPECT_EQ(screen.find(QStringLiteral("notificationTitle"))->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(screen.find(QStringLiteral("notificationMessage"))->property("textFormat").toInt(), int(Qt::PlainText));
}

TEST_F(NotificationDetailsScreen, APageOfTheFullScreenViewHasNoCloseAndNoActionWithoutOptions)
{
    open(R"({"actions":{}})", false);
    for (const char *key : {"closeButton", "resetButton", "completeButton", "escalateButton", "acceptButton"})
        EXPECT_FALSE(shown(key)) << key;
    EXPECT_EQ(textOf("latestStatusText"), QStringLiteral("Status Unknown"));
}

TEST_F(NotificationDetailsScreen, APressedButtonIsDisabledWhileItsActionRunsAndTheOthersStayUsable)
{
    open(R"({"actions":{"accept":true,"escalate":true},"acceptedCount":3})");
    EXPECT_EQ(textOf("latestStatusText"), QStringLiteral("Accepted by 3 users"));
    app.backend.on("POST", "/notifications/n1_3/updates", FakeAnswer::statusOnly(200).after(500));
    ASSERT_TRUE(screen.click(QStringLiteral("acceptButton")));
    ASSERT_TRUE(waitFor([&] { return !enabled("acceptButton"); }));
    EXPECT_TRUE(shown("acceptButtonBusy"));
    EXPECT_TRUE(enabled("escalateButton"));
    ASSERT_TRUE(waitFor([&] { return enabled("acceptButton"); }, 3000));
    EXPECT_FALSE(shown("acceptButtonBusy"));
}

TEST_F(NotificationDetailsScreen, TheStatusLineOpensTheHistorySheet)
{
    open(R"({"actions":{},"acceptedBy":"nurse.two"})");
    EXPECT_EQ(textOf("latestStatusText"), QStringLiteral("Accepted by"));
    EXPECT_TRUE(shown("acceptedByChip"));
    ASSERT_TRUE(screen.click(QStringLiteral("notificationHistoryButton")));
    ASSERT_TRUE(waitFor([&] {
        QObject *list = screen.find(QStringLiteral("historyList"));
        return list && list->property("count").toInt() == 1;
    }));
    EXPECT_TRUE(shown("historySummaryButton"));
    EXPECT_FALSE(shown("historyLevelChoice"));
}

} // namespace

namespace {

TEST_F(NotificationDetailsScreen, TheContentEndsAboveTheStatusLineInANarrowWindow)
{
    open(R"({"actions":{"accept":true}})");
    screen.window()->resize(420, 800);
    qobject_cast<QQuickItem *>(screen.root())->setSize(QSizeF(420, 800));
    ASSERT_TRUE(screen.renderFrame());
    ASSERT_TRUE(screen.renderFrame());
    QQuickItem *message = screen.findItem(QStringLiteral("notificationMessage"));
    QQuickItem *line = screen.findItem(QStringLiteral("notificationHistoryButton"));
    const qreal messageBottom = message->mapToScene(QPointF(0, message->height())).y();
    const qreal lineTop = line->mapToScene(QPointF(0, 0)).y();
    EXPECT_LE(messageBottom, lineTop) << "message " << message->height() << " lines " << message->property("lineCount").toInt();
    // Below 600 the card fills the width, without margin or round corners.
    QQuickItem *card = screen.findItem(QStringLiteral("notificationDetailsCard"));
    EXPECT_EQ(card->mapToScene(QPointF(0, 0)), QPointF(0, 0));
    EXPECT_EQ(card->width(), 420);
}

TEST_F(NotificationDetailsScreen, TheHistoryOffersTheLevelsFoundAndStartsAtTheHighest)
{
    app.backend.on("GET", "/history/updates/n1_3",
                   FakeAnswer::json(R"({"updates":[)"
                                    R"({"locationLevel":3,"update":{"id":"n1_3","status":12,"time":"2026-03-05T08:15:30Z","source":1}},)"
                                    R"({"locationLevel":4,"update":{"id":"n1_4","status":14,"time":"2026-03-05T08:16:30Z","source":1}}]})"));
    open(R"({"actions":{}})");
    ASSERT_TRUE(screen.click(QStringLiteral("notificationHistoryButton")));
    ASSERT_TRUE(waitFor([&] { return shown("historyLevelChoice"); }));
    QObject *choice = screen.find(QStringLiteral("historyLevelChoice"));
    EXPECT_EQ(choice->property("count").toInt(), 2);
    EXPECT_EQ(choice->property("displayText").toString(), QStringLiteral("Room"));
    ASSERT_TRUE(waitFor([&] { return screen.find(QStringLiteral("historyList"))->property("count").toInt() == 1; }));
}

} // namespace
