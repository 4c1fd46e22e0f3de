/*
 * Runs the notification profiles list as a user meets it. The fixture scripts the answer to GET
 * /config/profiles, builds the view model and hands it to the QML view as its vm property. The
 * tests then act through clicks, a held mouse button or the view model, and read back visibility,
 * scroll position, accessible names and grabbed pixels. Rows arrive and grow over time, so a test
 * waits for a state before it acts on it. A test body starts with load, because TearDown uses the
 * view model that load creates.
 */
#include "screens/profiles/AllNotificationProfilesConfigVM.h"
#include "support/ConfigurationAnswers.h"
#include "support/QtPrinters.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QImage>
#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

// The profiles list screen with its view model, against the fake back end.
class ProfilesListScreen : public ::testing::Test
{
protected:
    // The answer is registered before the view model is built, so its first request for the
    // profiles already gets these ids.
    void load(const QStringList &ids)
    {
        ASSERT_TRUE(app.start());
        app.backend.on("GET", "/config/profiles", FakeAnswer::json(testsupport::profilesAnswer(ids)));
        vm = new AllNotificationProfilesConfigVM();
        ASSERT_TRUE(screen.load(QStringLiteral("screens/profiles/AllNotificationProfilesConfigView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm)}}))
            << screen.errors().toStdString();
    }
    // The errors are read while the view is still loaded. The view goes before the view model,
    // since its bindings refer to vm, and dispose comes before delete.
    void TearDown() override
    {
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        vm->dispose();
        delete vm;
    }
    // A name that finds no item counts as not shown, so this works before an item is created and
    // after it is gone. The width check also refuses an item that is visible but has been laid out
    // with no width.
    bool shown(const QString &name) const
    {
        QQuickItem *item = screen.findItem(name);
        return item && item->isVisible() && item->width() > 0;
    }
    // A row still growing has a scale below 1.0, so the exact comparison is true only at full
    // size. shown runs first and so guards the second findItem against a null result.
    bool grown(const QString &name) const { return shown(name) && screen.findItem(name)->scale() == 1.0; }

    // Declared first and so destroyed last: the back end outlives the screen.
    testsupport::ServerBackedApp app;
    AllNotificationProfilesConfigVM *vm = nullptr;
    testsupport::ScreenTester screen;
};

TEST_F(ProfilesListScreen, SelectionShowsTheExportActionAndTheAddButtonOffersItsOptions)
{
    load({"p1", "p2"});
    // The rows grow in as they arrive; a tap lands once they are whole.
    ASSERT_TRUE(waitFor([&] { return grown(QStringLiteral("profile_p1")) && grown(QStringLiteral("profile_p2")); }));
    // Checked before the selection, so that the button's appearance afterwards can be put down to
    // toggleSelect.
    EXPECT_FALSE(shown(QStringLiteral("exportProfilesButton")));
    vm->toggleSelect(QStringLiteral("p1"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("exportProfilesButton")); }));
    // A tap while something is selected selects rather than opens.
    ASSERT_TRUE(screen.click(QStringLiteral("profile_p2")));
    // p1 was selected through the view model and p2 by the click. Had the click opened p2 instead,
    // the count would have stayed at 1.
    EXPECT_EQ(vm->selectedCount(), 2);

    EXPECT_FALSE(shown(QStringLiteral("createNewNotificationProfileOption")));
    ASSERT_TRUE(screen.click(QStringLiteral("addNotificationProfileFAB")));
    EXPECT_TRUE(waitFor([&] {
        return shown(QStringLiteral("createNewNotificationProfileOption"))
               && shown(QStringLiteral("importNotificationProfilesOption"));
    }));
    // Named by what they show, as a screen reader reads them.
    for (const auto &[option, text] : {std::pair{"createNewNotificationProfileOption", "New"},
                                       std::pair{"importNotificationProfilesOption", "Import"}}) {
        QQuickItem *item = screen.findItem(QString::fromLatin1(option));
        // An object without an accessible interface gives null here, so that is asserted before
        // the name is read.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_NE(accessible, nullptr) << option;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromLatin1(text)) << option;
    }
    // The button that opened the options also closes them.
    ASSERT_TRUE(screen.click(QStringLiteral("addNotificationProfileFAB")));
    EXPECT_TRUE(waitFor([&] { return !shown(QStringLiteral("createNewNotificationProfileOption")); }));
}

// A long press selects the row and draws nothing at the window's corner
// (the software scene graph drew the style's press ripple there).
TEST_F(ProfilesListScreen, ALongPressDrawsNothingAtTheWindowsCorner)
{
    load({"p1", "p2"});
    ASSERT_TRUE(waitFor([&] { return grown(QStringLiteral("profile_p1")) && grown(QStringLiteral("profile_p2")); }));
    QQuickItem *row = screen.findItem(QStringLiteral("profile_p2"));
    // Lets anything still moving come to rest, so that the reference image differs from the later
    // ones only by what the press draws.
    QTest::qWait(300);
    const QImage before = screen.window()->grabWindow();
    const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    QTest::mousePress(screen.window(), Qt::LeftButton, {}, centre);
    // The selection is awaited with the button down, which shows that holding selects the row and
    // not letting go.
    ASSERT_TRUE(waitFor([&] { return vm->selectedCount() == 1; }));
    // Still held: the press's own effects run.
    QTest::qWait(300);
    const QImage held = screen.window()->grabWindow();
    QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, centre);
    QTest::qWait(300);
    const QImage after = screen.window()->grabWindow();

    // Covers the pixels 0 to 119 both ways. The bottom and right of a QRect are the last row and
    // column inside it, hence the <= in the loops.
    const QRect corner(0, 0, 120, 120);
    for (const QImage *image : {&held, &after}) {
        ASSERT_EQ(image->size(), before.size());
        int changed = 0;
        for (int y = corner.top(); y <= corner.bottom(); ++y)
            for (int x = corner.left(); x <= corner.right(); ++x)
                changed += image->pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(changed, 0) << (image == &held ? "while held: " : "after: ") << "pixels drawn at the window's corner";
    }
    // Read after the release: letting go must not undo the selection.
    EXPECT_TRUE(row->property("selected").toBool());
}

TEST_F(ProfilesListScreen, AnEmptyListSaysSo)
{
    load({});
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("noProfilesText")); }));
}

// A selection changes its row alone: the list keeps its place and its rows.
TEST_F(ProfilesListScreen, ASelectionKeepsTheListWhereItWas)
{
    QStringList ids;
    // Gives p00 to p39, padded to two digits, so that i = 7 becomes p07.
    for (int i = 0; i < 40; ++i)
        ids << QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
    load(ids);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("profile_p00")); }));
    QQuickItem *list = screen.findItem(QStringLiteral("notificationProfilesList"));
    ASSERT_NE(list, nullptr);
    // The content must exceed the list's height by more than 300, or the position set next would
    // lie past the end of the scrolling range.
    ASSERT_GT(list->property("contentHeight").toReal(), list->height() + 300);
    list->setProperty("contentY", 300);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("profile_p10")); }));
    // Kept as a pointer on purpose. A rebuilt row would have the same name but be another item,
    // and the comparisons below would tell.
    QQuickItem *row = screen.findItem(QStringLiteral("profile_p10"));
    const QVariant scrolledTo = list->property("contentY");

    vm->toggleSelect(QStringLiteral("p10"));
    // A frame is drawn first, so that layout work caused by the selection is done before the
    // position is read.
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_EQ(list->property("contentY"), scrolledTo);
    EXPECT_EQ(screen.findItem(QStringLiteral("profile_p10")), row);
    EXPECT_TRUE(row->property("selected").toBool());

    // A new list from the server that adds one row keeps the others.
    app.backend.on("GET", "/config/profiles", FakeAnswer::json(testsupport::profilesAnswer(ids + QStringList{"p99"})));
    vm->refresh();
    // The 40 rows and p99 make 41. Until then the new answer has not been taken in, and the checks
    // below would prove nothing.
    ASSERT_TRUE(waitFor([&] { return vm->rows().count() == 41; }));
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_EQ(screen.findItem(QStringLiteral("profile_p10")), row);
    EXPECT_EQ(list->property("contentY"), scrolledTo);
}

} // namespace
