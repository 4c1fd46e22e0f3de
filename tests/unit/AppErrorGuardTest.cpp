/*
 * Creates a QML item with a broken binding in an engine watched by AppErrorGuard, and checks that
 * the warning is logged once and printed once.
 */
#include "startup/AppErrorGuard.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "support/ConsoleCapture.h"
#include "support/RecordingLogger.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(AppErrorGuardTest, AnErrorOfAScreenIsLoggedOnceAndPrintedOnce)
{
    ServiceLocator::reset();
    auto logger = std::make_shared<testsupport::RecordingLogger>();
    ServiceLocator::registerSingleton<Logger>(logger);

    QQmlEngine engine;
    // The handler and the console capture both have to be in place before create(), which
    // evaluates the binding.
    AppErrorGuard::attachToolkitErrorHandler(engine);
    testsupport::ConsoleCapture console;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { width: missingThing.width }", QUrl(QStringLiteral("qrc:/Broken.qml")));
    std::unique_ptr<QObject> item(component.create());
    // An unknown name in a binding is a run-time warning, so the item is still created.
    ASSERT_TRUE(item) << component.errorString().toStdString();

    ASSERT_EQ(logger->errors.size(), 1);
    EXPECT_TRUE(logger->errors[0].error.contains(QStringLiteral("missingThing")));
    EXPECT_TRUE(logger->errors[0].error.contains(QStringLiteral("Broken.qml")));
    EXPECT_EQ(logger->errors[0].level, AppLogLevel::error);
    // A second line would mean that the engine and the logging path both print it.
    EXPECT_EQ(console.lines().filter(QStringLiteral("missingThing")).size(), 1) << console.lines().join('\n').toStdString();

    ServiceLocator::reset();
}

} // namespace
