/*
 * Loads configuration screens one per test, each with its own view model and canned HTTP answers,
 * and checks that data appears, a frame renders, the app bar title matches and no QML error is
 * left. A LoadCase carries the QML file, the factory and disposer of the view model, and the item
 * whose appearance proves the data arrived. The answers are registered in serveBeforeStart, the
 * test body builds and loads, and TearDown checks errors, unloads and disposes, in that order.
 */
#include "integration/ConfigScreensSession.h"
#include "screens/customcategories/AllCustomCategoriesVM.h"
#include "screens/customcategories/CustomCategorySettingsVM.h"
#include "screens/reports/NotificationReportsVM.h"
#include "support/ScreenTester.h"

#include <QQuickItem>
#include <functional>
#include <memory>

namespace {

using testsupport::FakeAnswer;
using testsupport::waitFor;

// The id custom-falls also appears in the report's second count, in the item the list case waits
// for and in the id two settings cases open, so change them together.
const QByteArray customCategories =
    R"([{"id":"custom-falls","version":1,"name":"Fall risk","parentCategoryId":"0","iconId":1,)"
    R"("iconColor":"ffef6c00","animationType":1}])";
const QByteArray categoryTree = R"({"value":{"id":"0","name":"All"},"children":{"14":{"value":{"id":"14"},"children":{}}}})";

struct LoadCase
{
    const char *name;
    const char *qml;
    // A factory, because the cases are built at registration, before a fixture has set up the
    // session.
    std::function<std::unique_ptr<QObject>()> make;
    const char *shownWithData; // an item shown once the data is in
    // Gets a borrowed pointer: the fixture's unique_ptr keeps ownership until the fixture is
    // destroyed.
    std::function<void(QObject *)> dispose;
    const char *title; // the app bar's
    // Sets canPop on the screen. With the same view model, customCategory expects an empty title
    // and pushedCustomCategory expects "Custom Categories".
    bool pushed = false; // opened by its route, above another screen
};

void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.name;
}

using testsupport::disposer;

// Each configuration screen built here, loaded with its view model against
// the fake back end: it shows its data and QML reports nothing.
class ConfigScreensLoad : public testsupport::ConfigScreensSession, public ::testing::WithParamInterface<LoadCase>
{
protected:
    void serveBeforeStart() override
    {
        backend.on("GET", "/categories/version", FakeAnswer::text("v1"));
        backend.on("GET", "/categories/custom", FakeAnswer::json(customCategories));
        backend.on("GET", "/categories", FakeAnswer::json(categoryTree));
        backend.on("GET", "/report/count-by-category",
                   FakeAnswer::json(R"([{"categoryId":"14","count":1284},{"categoryId":"custom-falls","count":3}])"));
    }
    void TearDown() override
    {
        // Read before the unload, so messages raised while the screen goes away do not count.
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        // Null when set-up failed before the test body ran. The screen is unloaded first because
        // its bindings refer to this object.
        if (vm)
            GetParam().dispose(vm.get());
        ConfigScreensSession::TearDown();
    }
    bool shown(const char *name) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(name));
        return item && item->isVisible() && item->width() > 0;
    }

    // Declared before screen and so destroyed after it, since the QML holds only a raw pointer to
    // it.
    std::unique_ptr<QObject> vm;
    testsupport::ScreenTester screen;
};

TEST_P(ConfigScreensLoad, ShowsItsDataWithoutQmlErrors)
{
    const LoadCase &c = GetParam();
    vm = c.make();
    QVariantMap properties{{QStringLiteral("vm"), QVariant::fromValue(vm.get())}};
    if (c.pushed)
        properties.insert(QStringLiteral("canPop"), true);
    ASSERT_TRUE(screen.load(QString::fromLatin1(c.qml), properties)) << screen.errors().toStdString();
    EXPECT_TRUE(waitFor([&] { return shown(c.shownWithData); })) << c.shownWithData;
    EXPECT_TRUE(screen.renderFrame());
    QQuickItem *title = testsupport::ScreenTester::findVisible(qobject_cast<QQuickItem *>(screen.root()),
                                                               QStringLiteral("appBarTitle"));
    // An empty expected title matches both a missing title item and one with empty text.
    EXPECT_EQ(title ? title->property("text").toString().toStdString() : std::string(), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ConfigScreensLoad,
    ::testing::Values(
        LoadCase{"reports", "screens/reports/NotificationReportsView.qml",
                 [] { return std::make_unique<NotificationReportsVM>(); }, "reportLegend",
                 disposer<NotificationReportsVM>(), ""},
        LoadCase{"customCategories", "screens/customcategories/AllCustomCategoriesView.qml",
                 [] { return std::make_unique<AllCustomCategoriesVM>(); }, "category_custom-falls",
                 disposer<AllCustomCategoriesVM>(), "Custom Categories"},
        LoadCase{"customCategory", "screens/customcategories/CustomCategorySettingsView.qml",
                 [] { return std::make_unique<CustomCategorySettingsVM>(QStringLiteral("custom-falls")); },
                 "parentCategoryDropdown", disposer<CustomCategorySettingsVM>(), ""},
        LoadCase{"pushedCustomCategory", "screens/customcategories/CustomCategorySettingsView.qml",
                 [] { return std::make_unique<CustomCategorySettingsVM>(QStringLiteral("custom-falls")); },
                 "parentCategoryDropdown", disposer<CustomCategorySettingsVM>(), "Custom Categories", true},
        LoadCase{"newCustomCategory", "screens/customcategories/CustomCategorySettingsView.qml",
                 [] { return std::make_unique<CustomCategorySettingsVM>(QString()); }, "parentCategoryDropdown",
                 disposer<CustomCategorySettingsVM>(), "New Category", true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
