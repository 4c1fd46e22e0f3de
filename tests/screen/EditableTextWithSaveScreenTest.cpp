/*
 * Loads the editable text widget's QML with a real controller over a text notifier, then clicks
 * and types in it and checks which items show. The save callback is a coroutine given by the test,
 * so the test decides when a save ends.
 */
#include "core/Completer.h"
#include "screens/widgets/EditableTextWithSaveController.h"
#include "support/QtPrinters.h"
#include "support/ScreenTester.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

TEST(EditableTextWithSaveScreen, editsWithinTheLimitAndSavesWithASpinner)
{
    MyValueNotifier<QString> text{QStringLiteral("Chime")};
    // Declared before the controller because the callback captures it by reference; locals are
    // destroyed in reverse order, so it outlives the controller.
    Completer<bool> answer;
    EditableTextWithSaveController controller(text, [&](QString) -> QCoro::Task<bool> {
        // Suspends the save until the test completes the answer, which holds the saving state open
        // for the checks.
        co_return co_await answer.future();
    });
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/widgets/EditableTextWithSaveWidget.qml"),
                            {{QStringLiteral("controller"), QVariant::fromValue(&controller)},
                             {QStringLiteral("hint"), QStringLiteral("Sound Name")},
                             {QStringLiteral("maxLength"), 5}}))
        << screen.errors().toStdString();
    // False for a missing item as well as a hidden one, so it doesn't tell the two apart.
    auto shown = [&](const char *name) {
        QQuickItem *item = screen.findItem(QString::fromLatin1(name));
        return item && item->isVisible();
    };
    EXPECT_EQ(screen.find(QStringLiteral("editableText"))->property("text").toString(), QStringLiteral("Chime"));
    EXPECT_FALSE(shown("editableTextInput"));

    ASSERT_TRUE(screen.click(QStringLiteral("editableTextEditButton")));
    ASSERT_TRUE(shown("editableTextInput"));
    EXPECT_TRUE(screen.findItem(QStringLiteral("editableTextInput"))->hasActiveFocus());
    EXPECT_EQ(screen.find(QStringLiteral("editableTextInput"))->property("placeholderText").toString(),
              QStringLiteral("Sound Name"));

    // Longer than the limit: cut to it.
    ASSERT_TRUE(screen.setText(QStringLiteral("editableTextInput"), QStringLiteral("Trumpet")));
    // The limit of 5 keeps the first five of the seven letters, and the counter then reads 5/5.
    EXPECT_EQ(controller.inputText(), QStringLiteral("Trump"));
    EXPECT_EQ(screen.find(QStringLiteral("editableTextCounter"))->property("text").toString(), QStringLiteral("5/5"));

    ASSERT_TRUE(screen.click(QStringLiteral("editableTextSaveButton")));
    EXPECT_TRUE(shown("editableTextSaving"));
    EXPECT_FALSE(shown("editableTextSaveButton"));
    // The test adds no wait after this, so the checks below expect editing to have ended already.
    answer.complete(true);
    EXPECT_FALSE(shown("editableTextInput"));
    EXPECT_TRUE(shown("editableTextEditButton"));
}

TEST(EditableTextWithSaveScreen, notEditableOffersNoEditButton)
{
    MyValueNotifier<QString> text{QStringLiteral("Chime")};
    EditableTextWithSaveController controller(text, [](QString) -> QCoro::Task<bool> { co_return true; });
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/widgets/EditableTextWithSaveWidget.qml"),
                            {{QStringLiteral("controller"), QVariant::fromValue(&controller)},
                             {QStringLiteral("isEditable"), false}}))
        << screen.errors().toStdString();
    QQuickItem *edit = screen.findItem(QStringLiteral("editableTextEditButton"));
    // The button must exist though hidden; a missing one fails here, before it is dereferenced.
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->isVisible());
}

} // namespace
