#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"
#include "screens/profiles/NotificationDelayConfigVM.h"
#include "screens/profiles/NotificationProfileDetailsVM.h"
#include "support/ConfigurationAnswers.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

// Profile p1: roles Nurse, Physician; two levels of the root, Nurse at both.
const QByteArray profile = R"({"id":"p1","name":"Day","numberOfEscalationLevels":2,"abstractRoles":["Nurse","Physician"],
  "categorySettings":{"0":{"categoryId":"0","settings":[{"settingType":1,"value":"5"}],
  "escalationLevels":[{"level":0,"delayInSeconds":90,"abstractRoleIds":["Nurse"],"rolesMatchParent":false},
                      {"level":1,"delayInSeconds":120,"abstractRoleIds":["Nurse"],"rolesMatchParent":false}]}}})";

// The profile details screen with its matrix, against the fake back end.
class EscalationMatrixScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        app.backend.on("GET", "/config/profiles/p1", FakeAnswer::json(profile));
        app.backend.on("GET", "/categories", FakeAnswer::json(testsupport::categoryTreeAnswer({"10", "14"})));
        app.backend.on("GET", "/config/profiles", FakeAnswer::json(testsupport::profilesAnswer({"p1"})));
        app.backend.on("PATCH", "/config/profiles/p1/assign", FakeAnswer::statusOnly(200));
        vm = new NotificationProfileDetailsVM(QStringLiteral("p1"));
        ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/NotificationProfileDetailsView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm)},
                                 {QStringLiteral("width"), 1300},
                                 {QStringLiteral("height"), 800}}))
            << screen.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return shown("rolesCell_0_1") && shown("roleChip_Physician"); }));
    }
    void TearDown() override
    {
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        vm->dispose();
        delete vm;
    }

    bool shown(const char *name) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(name));
        return item && item->isVisible() && item->width() > 0;
    }
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // Presses the chip's name, moves in steps onto the cell and lets go.
    void drag(const char *chip, const char *cell)
    {
        QQuickItem *from = screen.findItem(QString::fromLatin1(chip))->findChild<QQuickItem *>(QStringLiteral("roleDragArea"));
        QQuickItem *to = screen.findItem(QString::fromLatin1(cell));
        ASSERT_TRUE(from && to);
        const QPoint a = centreOf(from);
        const QPoint b = centreOf(to);
        QTest::mousePress(screen.window(), Qt::LeftButton, {}, a);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(screen.window(), a + (b - a) * i / 10, 10);
        QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, b, 10);
    }
    QList<QObject *> dialogs() const { return NavigationMgr::instance().router().rootStack()->dialogObjects(); }

    testsupport::ServerBackedApp app;
    NotificationProfileDetailsVM *vm = nullptr;
    testsupport::ScreenTester screen;
};

TEST_F(EscalationMatrixScreen, DroppingARoleOnACellAssignsItOnlyWhenItIsNew)
{
    drag("roleChip_Nurse", "rolesCell_0_1");
    QTest::qWait(100);
    EXPECT_EQ(app.backend.count("PATCH", "/config/profiles/p1/assign"), 0);

    drag("roleChip_Physician", "rolesCell_0_1");
    ASSERT_TRUE(waitFor([&] { return app.backend.count("PATCH", "/config/profiles/p1/assign") == 1; }));
    EXPECT_EQ(app.backend.requestsTo("PATCH", "/config/profiles/p1/assign").front().body,
              QByteArray(R"({"role":"Physician","categoryId":"0","escalationLevel":1})"));
}

TEST_F(EscalationMatrixScreen, TheSearchFieldKeepsItsFocusWhileTheGridChanges)
{
    QQuickItem *search = screen.findItem(QStringLiteral("searchTextFieldKey"));
    ASSERT_NE(search, nullptr);
    search->forceActiveFocus();
    for (const char key : {'n', 'u', 'r', 's', 'e'})
        QTest::keyClick(screen.window(), key);
    ASSERT_TRUE(waitFor([&] { return vm->searchText() == QStringLiteral("nurse"); }));
    EXPECT_TRUE(waitFor([&] { return shown("categoryHeader_14") && !shown("categoryHeader_0"); }));
    EXPECT_EQ(screen.findItem(QStringLiteral("searchTextFieldKey")), search);
    EXPECT_TRUE(search->hasActiveFocus());
    EXPECT_EQ(vm->gridModel().gridRowCount(), 2);

    ASSERT_TRUE(screen.click(QStringLiteral("searchClearButton")));
    EXPECT_TRUE(waitFor([&] { return shown("categoryHeader_0"); }));
    EXPECT_EQ(vm->searchText(), QString());
}

// The table keeps its rows when the grid gets shorter; the rows after the grid
// show nothing of what they held, and take content again when it grows.
TEST_F(EscalationMatrixScreen, ANarrowingSearchLeavesNothingOfTheRowsItHidAndWideningBringsThemBack)
{
    ASSERT_TRUE(screen.click(QStringLiteral("expandAllButton")));
    ASSERT_TRUE(waitFor([&] { return shown("categoryHeader_10") && shown("rolesCell_14_1"); }));
    const int rows = vm->gridModel().rowCount();

    vm->setSearchText(QStringLiteral("nurse"));
    ASSERT_TRUE(waitFor([&] { return !shown("categoryHeader_0"); }));
    EXPECT_TRUE(shown("categoryHeader_14"));
    for (const char *gone : {"categoryHeader_10", "rolesCell_10_0", "delayCell_10_1", "settingsCell_10", "rolesCell_0_1"})
        EXPECT_FALSE(shown(gone)) << gone;
    EXPECT_EQ(vm->gridModel().rowCount(), rows);

    vm->setSearchText(QString());
    EXPECT_TRUE(waitFor([&] {
        return shown("categoryHeader_0") && shown("categoryHeader_10") && shown("rolesCell_10_1") && shown("settingsCell_14");
    }));

    // Collapsing the root shows its new state in its own row, too.
    const auto stateAt = [&](int row) {
        const QModelIndex at = vm->gridModel().index(row, 0);
        return vm->gridModel().data(at, CategoryEscalationGridModel::cellRole).toMap().value("state").toInt();
    };
    ASSERT_EQ(stateAt(1), int(CategoryHeaderState::expanded));
    QSignalSpy changed(&vm->gridModel(), &QAbstractItemModel::dataChanged);
    vm->toggleCategory(1);
    EXPECT_EQ(stateAt(1), int(CategoryHeaderState::collapsed));
    EXPECT_EQ(vm->gridModel().gridRowCount(), 2);
    EXPECT_TRUE(std::any_of(changed.begin(), changed.end(), [](const QList<QVariant> &signal) {
        const auto from = signal.at(0).value<QModelIndex>();
        const auto to = signal.at(1).value<QModelIndex>();
        return from.column() == 0 && from.row() <= 1 && to.row() >= 1;
    })) << "the toggled row is reported changed";
}

TEST_F(EscalationMatrixScreen, CellsShowDelaysAndOpenTheDelayDialog)
{
    EXPECT_EQ(screen.findItem(QStringLiteral("delayCell_0_0"))->findChild<QQuickItem *>(QStringLiteral("delayText"))
                  ->property("text").toString(),
              QStringLiteral("90 seconds"));
    EXPECT_EQ(screen.findItem(QStringLiteral("delayCell_0_1"))->findChild<QQuickItem *>(QStringLiteral("delayText"))
                  ->property("text").toString(),
              QStringLiteral("2 minutes"));
    EXPECT_TRUE(shown("expandAllButton"));
    ASSERT_TRUE(screen.click(QStringLiteral("delayCell_0_1")));
    ASSERT_EQ(dialogs().size(), 1);
    auto *delay = qobject_cast<NotificationDelayConfigVM *>(qobject_cast<RouteEntry *>(dialogs().front())->viewModel());
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->args.escalationLevel, 1);
    EXPECT_EQ(delay->delay.value(), (NotificationDelayState{true, 2, EscalationDelayUnitType::minutes}));
    NavigationMgr::instance().router().dismissDialog(dialogs().front());
}

} // namespace
