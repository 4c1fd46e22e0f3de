/*
 * Feeds the no-data widget one data state at a time and checks which of its parts show: the
 * network error picture, a plain message, the progress or the retry button. load() wraps a
 * DataState for QML and sets it on the loaded root, optionally with a JavaScript retry action that
 * counts its calls. The tests then read visibility and texts by object name.
 */
#include "screens/widgets/QmlDataState.h"
#include "support/ScreenTester.h"

#include <QJSValue>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

class NoDataHandlerScreen : public ::testing::Test
{
protected:
    void load(const DataState<int> &state, bool compact, bool withRetry)
    {
        ASSERT_TRUE(screen.load(QStringLiteral("screens/widgets/NoDataHandlerWidget.qml"),
                                {{QStringLiteral("isCompact"), compact}}))
            << screen.errors().toStdString();
        screen.root()->setProperty("width", 400);
        screen.root()->setProperty("height", 400);
        screen.root()->setProperty("dataState", QVariant::fromValue(QmlDataState::from(state)));
        // Without a retry the property is left untouched, so the widget's own default decides
        // whether a button shows.
        if (withRetry) {
            counter = screen.engine().newObject();
            counter.setProperty(QStringLiteral("count"), 0);
            // Evaluates to a factory that is called with the counter object. The function it
            // returns increments `count` on that same JavaScript object, so retries() sees each
            // call from C++.
            QJSValue make = screen.engine().evaluate(QStringLiteral("(function(c) { return function() { c.count++ } })"));
            screen.root()->setProperty("retryAction", QVariant::fromValue(make.call({counter})));
        }
    }
    bool shown(const char *objectName) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(objectName));
        return item && item->isVisible();
    }
    // Reads hidden texts too; the named object must exist in the widget.
    QString text(const char *objectName) const
    {
        return screen.find(QString::fromLatin1(objectName))->property("text").toString();
    }
    // When load() set no action the counter is undefined and this gives 0.
    int retries() const { return counter.property(QStringLiteral("count")).toInt(); }

    testsupport::ScreenTester screen;
    // Declared after the screen so that it is destroyed first, while the engine its value belongs
    // to still exists.
    QJSValue counter;
};

TEST_F(NoDataHandlerScreen, serviceUnavailableShowsThePictureAndRetries)
{
    load(DataState<int>::withError(QStringLiteral("down"), 503), false, true);
    ASSERT_TRUE(shown("networkErrorVisual"));
    EXPECT_FALSE(shown("noDataMessage"));
    EXPECT_EQ(text("networkErrorTitle"), QStringLiteral("Network error"));
    // The message comes from the status code; the state's own text, "down", is not shown.
    EXPECT_EQ(text("networkErrorMessage"), QStringLiteral("Service Unavailable (503)"));
    EXPECT_EQ(text("networkErrorStatusCode"), QStringLiteral("Status Code: 503"));
    ASSERT_TRUE(shown("noDataRetryButton"));
    ASSERT_TRUE(screen.click(QStringLiteral("noDataRetryButton")));
    EXPECT_EQ(retries(), 1);
}

TEST_F(NoDataHandlerScreen, compactFormShowsOnlyTheMessage)
{
    load(DataState<int>::withError(QStringLiteral("down"), 503), true, false);
    EXPECT_FALSE(shown("networkErrorVisual"));
    ASSERT_TRUE(shown("noDataMessage"));
    EXPECT_EQ(text("noDataMessage"), QStringLiteral("Service Unavailable (503)"));
    EXPECT_FALSE(shown("noDataRetryButton"));
}

TEST_F(NoDataHandlerScreen, otherErrorsAreTextWithoutAButtonUnlessRetryIsGiven)
{
    // With code 0 there is no status to describe, so the state's own text is used, trimmed from "
    // gone  " to "gone".
    load(DataState<int>::withError(QStringLiteral("  gone  "), 0), false, false);
    EXPECT_FALSE(shown("networkErrorVisual"));
    EXPECT_EQ(text("noDataMessage"), QStringLiteral("gone"));
    EXPECT_FALSE(shown("noDataRetryButton"));
    EXPECT_FALSE(shown("noDataProgress"));
}

TEST_F(NoDataHandlerScreen, progressWithoutDataOrErrorAndNothingWithData)
{
    load(DataState<int>(), false, false);
    EXPECT_TRUE(shown("noDataProgress"));
    EXPECT_FALSE(shown("noDataMessage"));

    // Replaces the state on the widget already loaded, so the progress has to disappear through
    // the bindings, without a reload.
    screen.root()->setProperty("dataState", QVariant::fromValue(QmlDataState::from(DataState<int>::withData(1))));
    EXPECT_FALSE(shown("noDataProgress"));
    EXPECT_FALSE(shown("noDataMessage"));
    EXPECT_FALSE(shown("networkErrorVisual"));
}

} // namespace
