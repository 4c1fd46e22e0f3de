#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "core/ColorHelper.h"
#include "integration/ConfigScreensSession.h"
#include "repositories/AllCustomCategoriesRepo.h"
#include "screens/customcategories/CustomCategorySettingsVM.h"
#include "support/ScreenTester.h"

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QtMath>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::ScreenTester;
using testsupport::waitFor;

const QByteArray categoryTree = R"({"value":{"id":"0","name":"All"},"children":{"14":{"value":{"id":"14"},"children":{}}}})";

QByteArray customCategories(const char *colour)
{
    return QByteArray::fromStdString(
        nlohmann::ordered_json::array({{{"id", "custom-falls"},
                                        {"version", 1},
                                        {"name", "Fall risk"},
                                        {"parentCategoryId", "0"},
                                        {"iconId", 1},
                                        {"iconColor", colour},
                                        {"animationType", 1}}})
            .dump());
}

// Signed in against the fake back end, which holds one custom category of
// an orange icon (the colour may be changed before the start).
class CustomCategoryScreens : public testsupport::ConfigScreensSession
{
protected:
    void serveBeforeStart() override
    {
        backend.on("GET", "/categories/version", FakeAnswer::text("v1"));
        backend.on("GET", "/categories/custom", [this](const FakeRequest &) { return FakeAnswer::json(customCategories(colour)); });
        backend.on("GET", "/categories", FakeAnswer::json(categoryTree));
        backend.on("PATCH", "/categories/custom-falls", acceptAndTell(AllCustomCategoriesRepo::topic));
    }
    void TearDown() override
    {
        EXPECT_EQ(screen.errors().toStdString(), "");
        screen.unload();
        if (form)
            form->dispose();
        ConfigScreensSession::TearDown();
    }

    // The form of the category alone, as its own screen.
    void loadForm()
    {
        form = std::make_unique<CustomCategorySettingsVM>(QStringLiteral("custom-falls"));
        ASSERT_TRUE(screen.load(QStringLiteral("screens/customcategories/CustomCategorySettingsView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue(form.get())}}))
            << screen.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return form->dataState().hasData() && shown("categoryColorButton"); }));
    }
    QQuickItem *visible(const char *name) const
    {
        // The window's root item holds the content and the popups' overlay.
        QQuickItem *content = screen.window()->contentItem();
        return ScreenTester::findVisible(content->parentItem() ? content->parentItem() : content, QString::fromLatin1(name));
    }
    bool shown(const char *name) const
    {
        QQuickItem *item = visible(name);
        return item && item->width() > 0;
    }
    QPoint at(QQuickItem *item, qreal fx, qreal fy) const
    {
        return item->mapToScene(QPointF(item->width() * fx, item->height() * fy)).toPoint();
    }
    bool clickAt(QQuickItem *item, qreal fx = 0.5, qreal fy = 0.5)
    {
        if (!item || !item->isEnabled())
            return false;
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, at(item, fx, fy));
        return true;
    }
    bool click(const char *name) { return clickAt(visible(name)); }
    bool dialogOpen() const
    {
        QObject *dialog = screen.find(QStringLiteral("colorDialog"));
        return dialog && dialog->property("opened").toBool();
    }
    bool dialogClosed() const
    {
        QObject *dialog = screen.find(QStringLiteral("colorDialog"));
        return dialog && !dialog->property("visible").toBool();
    }
    bool openPicker()
    {
        return click("categoryColorButton") && waitFor([&] { return dialogOpen() && shown("saturationValueSquare"); });
    }

    const char *colour = "ffef6c00";
    std::unique_ptr<CustomCategorySettingsVM> form;
    ScreenTester screen;
};

// Every opening of the picker starts at the form's colour, and a change of
// saturation alone, even through a grey, keeps its hue.
TEST_F(CustomCategoryScreens, ThePickerStartsAtTheColourAndASaturationEditKeepsTheHue)
{
    ASSERT_NO_FATAL_FAILURE(loadForm());
    const QColor orange = form->iconColorValue();
    ASSERT_EQ(orange.rgba(), 0xffef6c00);

    // A hue touched on the ring, then the dialog left by a press beside it:
    // nothing changes.
    ASSERT_TRUE(openPicker());
    QQuickItem *ring = visible("hueRing");
    ASSERT_TRUE(clickAt(ring, 0.03, 0.5)); // the left of the ring: cyan
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    ASSERT_TRUE(waitFor([&] { return dialogClosed(); }));
    EXPECT_EQ(form->iconColorValue().rgba(), orange.rgba());

    struct Edit
    {
        const char *what;
        qreal fromX;
    };
    // A press on the square and a drag to its middle: from where the colour
    // stands, and from its grey left edge.
    for (const Edit &e : {Edit{"from the colour", 0.9}, Edit{"through a grey", 0.0}}) {
        SCOPED_TRACE(e.what);
        ASSERT_TRUE(openPicker());
        QQuickItem *square = visible("saturationValueSquare");
        QTest::mousePress(screen.window(), Qt::LeftButton, {}, at(square, e.fromX, 0.2));
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(screen.window(), at(square, e.fromX + (0.5 - e.fromX) * i / 5, 0.2), 10);
        QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, at(square, 0.5, 0.2), 10);
        ASSERT_TRUE(click("colorDoneButton"));
        ASSERT_TRUE(waitFor([&] { return dialogClosed(); }));
        const QColor picked = form->iconColorValue();
        EXPECT_NEAR(picked.hsvHueF(), orange.hsvHueF(), 0.005);
        EXPECT_NEAR(picked.hsvSaturationF(), 0.5, 0.05);
        EXPECT_NEAR(picked.valueF(), 0.8, 0.05);
        // Back to the server's colour for the next edit.
        form->updateIconColor(orange);
    }
}

// The keyboard does what the drags do: in the dialog Tab reaches the ring,
// whose arrows turn the hue, then the square, whose arrows move over it;
// Done takes the colour.
TEST_F(CustomCategoryScreens, TheKeyboardTurnsTheHueAndMovesOverTheSquare)
{
    ASSERT_NO_FATAL_FAILURE(loadForm());
    const QColor orange = form->iconColorValue();
    ASSERT_TRUE(openPicker());
    const auto focused = [&] {
        QQuickItem *item = screen.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    for (int i = 0; i < 4 && focused() != QStringLiteral("hueRingKeys"); ++i)
        QTest::keyClick(screen.window(), Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("hueRingKeys"));
    // Each of the two is named and tells a screen reader its value as the arrows move it.
    const auto value = [&](const char *expectedName) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(screen.window()->activeFocusItem());
        EXPECT_TRUE(face && face->text(QAccessible::Name) == QString::fromLatin1(expectedName));
        QAccessibleValueInterface *values = face ? face->valueInterface() : nullptr;
        EXPECT_TRUE(values && values->currentValue().isValid() && values->maximumValue().isValid());
        return values ? values->currentValue().toInt() : -1;
    };
    const int hueBefore = value("Hue");
    EXPECT_EQ(hueBefore, qRound(orange.hsvHueF() * 360));
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(screen.window(), Qt::Key_Right);
    EXPECT_EQ(value("Hue"), hueBefore + 30);
    QTest::keyClick(screen.window(), Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("saturationValueKeys"));
    const int saturationBefore = value("Saturation and brightness");
    EXPECT_EQ(saturationBefore, qRound(orange.hsvSaturationF() * 100));
    QTest::keyClick(screen.window(), Qt::Key_Down);
    QTest::keyClick(screen.window(), Qt::Key_Down);
    QTest::keyClick(screen.window(), Qt::Key_Left);
    EXPECT_EQ(value("Saturation and brightness"), saturationBefore - 5);
    QAccessibleInterface *square = QAccessible::queryAccessibleInterface(screen.window()->activeFocusItem());
    ASSERT_TRUE(square);
    EXPECT_EQ(square->text(QAccessible::Description), QStringLiteral("Saturation %1 %, brightness %2 %")
                                                          .arg(saturationBefore - 5)
                                                          .arg(qRound(orange.valueF() * 100) - 10));
    for (int i = 0; i < 4 && focused() != QStringLiteral("colorDoneButton"); ++i)
        QTest::keyClick(screen.window(), Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("colorDoneButton"));
    QTest::keyClick(screen.window(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return dialogClosed(); }));
    const QColor picked = form->iconColorValue();
    EXPECT_NEAR(picked.hsvHueF(), orange.hsvHueF() + 1.0 / 12, 0.01);
    EXPECT_NEAR(picked.hsvSaturationF(), orange.hsvSaturationF() - 0.05, 0.01);
    EXPECT_NEAR(picked.valueF(), orange.valueF() - 0.1, 0.01);
}

// All round the ring, the hue picked is the hue drawn under the press, at
// every opening of the dialog (each one puts the ring back in the window).
TEST_F(CustomCategoryScreens, ThePressOnTheRingPicksTheHueDrawnUnderIt)
{
    ASSERT_NO_FATAL_FAILURE(loadForm());
    const auto hueDistance = [](qreal a, qreal b) {
        const qreal d = std::abs(a - b);
        return std::min(d, 1 - d);
    };
    for (int degrees = 0; degrees < 360; degrees += 45) {
        SCOPED_TRACE(degrees);
        ASSERT_TRUE(openPicker());
        QQuickItem *ring = visible("hueRing");
        ASSERT_TRUE(ring);
        const qreal radius = ring->width() / 2 - 12; // the middle of the band
        const qreal angle = qDegreesToRadians(qreal(degrees));
        const QPointF local(ring->width() / 2 + radius * std::cos(angle), ring->height() / 2 - radius * std::sin(angle));
        const QPoint point = ring->mapToScene(local).toPoint();
        ASSERT_TRUE(screen.renderFrame());
        const QImage frame = screen.window()->grabWindow();
        const QColor drawn = frame.pixelColor(qRound(point.x() * frame.devicePixelRatio()),
                                              qRound(point.y() * frame.devicePixelRatio()));
        ASSERT_GT(drawn.hsvSaturationF(), 0.8) << "no ring drawn at " << degrees << " degrees";
        EXPECT_LT(hueDistance(drawn.hsvHueF(), degrees / 360.0), 0.03) << drawn.name().toStdString();

        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, point);
        ASSERT_TRUE(click("colorDoneButton"));
        ASSERT_TRUE(waitFor([&] { return dialogClosed(); }));
        EXPECT_LT(hueDistance(form->iconColorValue().hsvHueF(), drawn.hsvHueF()), 0.03)
            << "picked " << form->iconColorValue().name().toStdString() << " under " << drawn.name().toStdString();
    }
}

// A colour the server keeps in a form that cannot be read goes back as it
// came with another change, and is replaced only by a colour chosen.
// The animation list shows the category's own type; an entry picked from it
// is the type the form holds and the update sends.
TEST_F(CustomCategoryScreens, TheAnimationListShowsTheTypeAndSendsTheOneChosen)
{
    ASSERT_NO_FATAL_FAILURE(loadForm());
    QQuickItem *list = visible("iconAnimationDropdown");
    ASSERT_TRUE(list);
    const auto shows = [&] { return list->property("displayText").toString(); };
    // The server's 1 is a wiggle.
    EXPECT_EQ(shows(), QStringLiteral("Wiggle"));

    const auto pick = [&](const QString &text) {
        ASSERT_TRUE(clickAt(list));
        QQuickItem *entry = nullptr;
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *root = screen.window()->contentItem()->parentItem();
            for (QQuickItem *item :
                 ScreenTester::findAll(root ? root : screen.window()->contentItem(), QString(), true))
                if (item->inherits("QQuickMenuItem") && item->property("text").toString() == text && item->width() > 0)
                    entry = item;
            return entry != nullptr;
        }));
        ASSERT_TRUE(clickAt(entry));
        ASSERT_TRUE(waitFor([&] { return shows() == text; }));
    };
    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("None")));
    EXPECT_EQ(form->property("animationType").toInt(), int(CategoryIconAnimationType::none));
    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("Swing")));
    EXPECT_EQ(form->property("animationType").toInt(), int(CategoryIconAnimationType::swing));

    ASSERT_TRUE(click("categoryUpdateButton"));
    ASSERT_TRUE(waitFor([&] { return backend.count("PATCH", "/categories/custom-falls") == 1; }));
    const auto sent =
        nlohmann::json::parse(backend.requestsTo("PATCH", "/categories/custom-falls")[0].body.toStdString());
    EXPECT_EQ(sent["animationType"], 2);
    ASSERT_TRUE(waitFor([&] { return !form->isSaving(); }));
}

class UnreadableColourScreens : public CustomCategoryScreens
{
protected:
    void serveBeforeStart() override
    {
        colour = "teal-ish";
        CustomCategoryScreens::serveBeforeStart();
    }
    std::string sentColour(std::size_t request) const
    {
        const auto patches = backend.requestsTo("PATCH", "/categories/custom-falls");
        return patches.size() > request ? nlohmann::json::parse(patches[request].body.toStdString())["iconColor"].get<std::string>()
                                        : std::string();
    }
};

TEST_F(UnreadableColourScreens, AnApplyKeepsTheServersColourTextUnlessTheColourWasChosen)
{
    ASSERT_NO_FATAL_FAILURE(loadForm());
    ASSERT_TRUE(screen.setText(QStringLiteral("categoryNameField"), QStringLiteral("Fall risk, high")));
    // The picker opened and closed with Done on the colour shown is no choice.
    ASSERT_TRUE(openPicker());
    ASSERT_TRUE(click("colorDoneButton"));
    ASSERT_TRUE(waitFor([&] { return dialogClosed(); }));
    ASSERT_TRUE(click("categoryUpdateButton"));
    ASSERT_TRUE(waitFor([&] { return backend.count("PATCH", "/categories/custom-falls") == 1; }));
    EXPECT_EQ(sentColour(0), "teal-ish");

    ASSERT_TRUE(waitFor([&] { return !form->isSaving(); }));
    ASSERT_TRUE(openPicker());
    ASSERT_TRUE(clickAt(visible("saturationValueSquare"), 0.5, 0.5));
    ASSERT_TRUE(click("colorDoneButton"));
    ASSERT_TRUE(waitFor([&] { return dialogClosed() && form->canApply(); }));
    ASSERT_TRUE(click("categoryUpdateButton"));
    ASSERT_TRUE(waitFor([&] { return backend.count("PATCH", "/categories/custom-falls") == 2; }));
    EXPECT_EQ(QString::fromStdString(sentColour(1)), ColorHelper::toHex(form->iconColorValue()));
    EXPECT_NE(sentColour(1), "teal-ish");
}

// The whole program on the custom categories of the configuration area.
class CustomCategoryListScreen : public CustomCategoryScreens
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CustomCategoryScreens::SetUp());
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        screen.window()->resize(1300, 800);
        NavigationMgr::instance().goToPath(QStringLiteral("/config/notificationcategories"));
        ASSERT_TRUE(waitFor([&] { return shown("category_custom-falls"); }));
        resize(1300, 800, true);
    }
    // Until the cross-fade of the layouts is over: the one left takes taps
    // while it fades.
    void resize(int w, int h, bool wide)
    {
        screen.window()->resize(w, h);
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *list = screen.findItem(QStringLiteral("AllCustomCategoriesView"));
            QQuickItem *shown = ScreenTester::findVisible(list, QString::fromLatin1(wide ? "responsiveWide" : "responsiveNarrow"));
            QQuickItem *left = ScreenTester::findVisible(list, QString::fromLatin1(wide ? "responsiveNarrow" : "responsiveWide"));
            return shown && shown->opacity() == 1 && !left;
        }));
    }
    QString location() const { return NavigationMgr::instance().router().location(); }
    // The form in the wide layout's pane.
    QQuickItem *paneForm() const
    {
        return ScreenTester::findVisible(screen.findItem(QStringLiteral("AllCustomCategoriesView")),
                                         QStringLiteral("CustomCategorySettingsView"));
    }
};

// A selection made in the wide layout stays when the window narrows; a tap
// on it, or on "New Category" when that was selected, opens its screen.
TEST_F(CustomCategoryListScreen, AfterNarrowingTheSelectionKeptOpensOnATap)
{
    struct Case
    {
        const char *tap;
        QString opened;
    };
    const Case cases[] = {{"category_custom-falls", QStringLiteral("/config/customcategory/custom-falls")},
                          {"createNewCategoryButton", QStringLiteral("/config/customcategory")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tap);
        resize(1300, 800, true);
        ASSERT_TRUE(waitFor([&] { return shown(c.tap); }));
        ASSERT_TRUE(click(c.tap));
        ASSERT_TRUE(waitFor([&] { return paneForm() != nullptr; }));
        resize(700, 900, false);
        ASSERT_TRUE(waitFor([&] { return paneForm() == nullptr && shown(c.tap); }));
        ASSERT_TRUE(click(c.tap));
        ASSERT_TRUE(waitFor([&] { return location().startsWith(c.opened); }));
        EXPECT_TRUE(waitFor([&] { return shown("backButton") && shown("categoryNameField"); }));
        // Closing it clears the selection.
        ASSERT_TRUE(click("backButton"));
        ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/config/notificationcategories"); }));
    }
}

// What was typed in the pane, for an existing and for a new category,
// survives the window narrowing past the breakpoint and widening again.
TEST_F(CustomCategoryListScreen, TypedEditsSurviveNarrowingAndWideningAgain)
{
    for (const char *tap : {"category_custom-falls", "createNewCategoryButton"}) {
        SCOPED_TRACE(tap);
        resize(1300, 800, true);
        ASSERT_TRUE(waitFor([&] { return shown(tap); }));
        ASSERT_TRUE(click(tap));
        ASSERT_TRUE(waitFor([&] { return paneForm() && ScreenTester::findVisible(paneForm(), QStringLiteral("categoryNameField")); }));
        ASSERT_TRUE(screen.setText(QStringLiteral("categoryNameField"), QStringLiteral("Typed, not saved")));
        resize(700, 900, false);
        resize(1300, 800, true);
        ASSERT_TRUE(waitFor([&] { return paneForm() != nullptr; }));
        QQuickItem *name = nullptr;
        ASSERT_TRUE(waitFor([&] { return (name = ScreenTester::findVisible(paneForm(), QStringLiteral("categoryNameField"))); }));
        EXPECT_EQ(name->property("text").toString(), QStringLiteral("Typed, not saved"));
        EXPECT_EQ(backend.count("PATCH", "/categories/custom-falls"), 0);
    }
}

// A failed check of the required fields marks them in that form only: the
// next "New Category" form is unmarked until it is applied.
TEST_F(CustomCategoryListScreen, TheNextNewCategoryFormIsNotMarkedRequired)
{
    ASSERT_TRUE(click("createNewCategoryButton"));
    ASSERT_TRUE(waitFor([&] { return shown("categoryCreateButton"); }));
    EXPECT_FALSE(shown("categoryIdFieldMessage"));
    ASSERT_TRUE(click("categoryCreateButton"));
    ASSERT_TRUE(waitFor([&] { return shown("categoryIdFieldMessage"); }));
    EXPECT_EQ(visible("categoryIdFieldMessage")->property("text").toString(), QStringLiteral("Required"));
    EXPECT_TRUE(errorShown(QStringLiteral("Please fill out all required fields.")));

    ASSERT_TRUE(click("category_custom-falls"));
    ASSERT_TRUE(waitFor([&] { return shown("categoryUpdateButton"); }));
    ASSERT_TRUE(click("createNewCategoryButton"));
    ASSERT_TRUE(waitFor([&] { return shown("categoryCreateButton"); }));
    EXPECT_FALSE(shown("categoryIdFieldMessage"));
    EXPECT_FALSE(shown("categoryNameFieldMessage"));
}

// An id of "." or ".." would make a category no request could ever name
// again: the field says so as it is typed, and Create sends nothing.
TEST_F(CustomCategoryListScreen, AnIdOfOneOrTwoDotsIsRefusedAsTypedAndNeverSent)
{
    ASSERT_TRUE(click("createNewCategoryButton"));
    ASSERT_TRUE(waitFor([&] { return shown("categoryCreateButton") && shown("categoryIdField"); }));
    screen.typeKeys(visible("categoryNameField"), QStringLiteral("Dots"));
    const QString refusal = QStringLiteral("A category ID cannot be \".\" or \"..\"");
    for (const QString &id : {QStringLiteral("."), QStringLiteral("..")}) {
        SCOPED_TRACE(id.toStdString());
        screen.typeKeys(visible("categoryIdField"), id);
        ASSERT_TRUE(waitFor([&] { return shown("categoryIdFieldMessage"); }));
        EXPECT_EQ(visible("categoryIdFieldMessage")->property("text").toString(), refusal);
        ASSERT_TRUE(click("categoryCreateButton"));
        EXPECT_TRUE(errorShown(refusal));
        messages.clear();
    }
    EXPECT_EQ(backend.count("POST", "/categories/create"), 0);
    screen.typeKeys(visible("categoryIdField"), QStringLiteral("..."));
    EXPECT_TRUE(waitFor([&] { return !shown("categoryIdFieldMessage"); }));
}

} // namespace
