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

const QByteArray customCategories =
    R"([{"id":"custom-falls","version":1,"name":"Fall risk","parentCategoryId":"0","iconId":1,)"
    R"("iconColor":"ffef6c00","animationType":1}])";
const QByteArray categoryTree = R"({"value":{"id":"0","name":"All"},"children":{"14":{"value":{"id":"14"},"children":{}}}})";

struct LoadCase
{
    const char *name;
    const char *qml;
    std::function<std::unique_ptr<QObject>()> make;
    const char *shownWithData; // an item shown once the data is in
    std::function<void(QObject *)> dispose;
};

void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.name;
}

template <typename VM>
std::function<void(QObject *)> disposer()
{
    return [](QObject *o) { static_cast<VM *>(o)->dispose(); };
}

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
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        if (vm)
            GetParam().dispose(vm.get());
        ConfigScreensSession::TearDown();
    }
    bool shown(const char *name) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(name));
        return item && item->isVisible() && item->width() > 0;
    }

    std::unique_ptr<QObject> vm;
    testsupport::ScreenTester screen;
};

TEST_P(ConfigScreensLoad, ShowsItsDataWithoutQmlErrors)
{
    const LoadCase &c = GetParam();
    vm = c.make();
    ASSERT_TRUE(screen.load(QString::fromLatin1(c.qml), {{QStringLiteral("vm"), QVariant::fromValue(vm.get())}}))
        << screen.errors().toStdString();
    EXPECT_TRUE(waitFor([&] { return shown(c.shownWithData); })) << c.shownWithData;
    EXPECT_TRUE(screen.renderFrame());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ConfigScreensLoad,
    ::testing::Values(
        LoadCase{"reports", "screens/reports/NotificationReportsView.qml",
                 [] { return std::make_unique<NotificationReportsVM>(); }, "reportLegend",
                 disposer<NotificationReportsVM>()},
        LoadCase{"customCategories", "screens/customcategories/AllCustomCategoriesView.qml",
                 [] { return std::make_unique<AllCustomCategoriesVM>(); }, "category_custom-falls",
                 disposer<AllCustomCategoriesVM>()},
        LoadCase{"customCategory", "screens/customcategories/CustomCategorySettingsView.qml",
                 [] { return std::make_unique<CustomCategorySettingsVM>(QStringLiteral("custom-falls")); },
                 "parentCategoryDropdown", disposer<CustomCategorySettingsVM>()}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
