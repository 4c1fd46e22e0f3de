/*
 * Follows an editable text through its modes: normal, editing, and editing while a save runs. The
 * owner's text and the controller are separate: the controller hands the typed text to a save
 * action and shows a new text only when the owner publishes it. Each test ends the save itself
 * through a completer, so the time in between can be checked.
 */
#include "core/Completer.h"
#include "screens/widgets/EditableTextWithSaveController.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Mode = EditableTextWithSaveController::Mode;

// The owner: its text, and a save that ends when the test says so.
class EditableTextFlow : public ::testing::Test
{
protected:
    EditableTextWithSaveController::SaveAction pendingSave()
    {
        // Reads the answer member when the save starts, not when the action is made, so a test can
        // put in a new completer for a second save.
        return [this](QString text) -> QCoro::Task<bool> {
            saves.push_back(text);
            co_return co_await answer->future();
        };
    }
    void typeAndSave(const QString &typed)
    {
        controller.edit();
        controller.setInputText(typed);
        controller.save();
    }

    // Declared before the controller, which is built from it and destroyed first.
    MyValueNotifier<QString> text{QStringLiteral("Chime")};
    std::unique_ptr<Completer<bool>> answer = std::make_unique<Completer<bool>>();
    std::vector<QString> saves;
    EditableTextWithSaveController controller{text, pendingSave()};
};

TEST_F(EditableTextFlow, savingAnUnchangedTextReturnsWithoutAsking)
{
    EXPECT_EQ(controller.inputText(), QStringLiteral("Chime"));
    typeAndSave(QStringLiteral("Chime"));
    // The unchanged text ends the editing at once, with no save call.
    EXPECT_EQ(controller.mode(), Mode::Normal);
    EXPECT_TRUE(saves.empty());
}

TEST_F(EditableTextFlow, successReturnsToTheTextWhichTheOwnerPublishes)
{
    typeAndSave(QStringLiteral("Bell"));
    EXPECT_EQ(controller.mode(), Mode::EditAndLoading);
    ASSERT_EQ(saves, std::vector<QString>{QStringLiteral("Bell")});
    // No typing while saving, and no second save.
    controller.setInputText(QStringLiteral("Bells"));
    controller.save();
    EXPECT_EQ(controller.inputText(), QStringLiteral("Bell"));
    EXPECT_EQ(saves.size(), 1u);

    answer->complete(true);
    // Completing resumes the waiting save at once, so the mode can be checked without running an
    // event loop.
    EXPECT_EQ(controller.mode(), Mode::Normal);
    EXPECT_EQ(controller.lastSavedText(), QStringLiteral("Bell"));
    // The widget never writes the owner's text.
    EXPECT_EQ(controller.text(), QStringLiteral("Chime"));
    text.setValue(QStringLiteral("Bell"));
    EXPECT_EQ(controller.text(), QStringLiteral("Bell"));
}

TEST_F(EditableTextFlow, failureKeepsTheTypedTextForAnotherTry)
{
    typeAndSave(QStringLiteral("Gong"));
    answer->complete(false);
    EXPECT_EQ(controller.mode(), Mode::Edit);
    EXPECT_EQ(controller.inputText(), QStringLiteral("Gong"));
    EXPECT_EQ(controller.lastSavedText(), QStringLiteral("Chime"));

    // The first completer has already given its answer, so the second try needs another.
    answer = std::make_unique<Completer<bool>>();
    controller.save();
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[1], QStringLiteral("Gong"));
    answer->complete(true);
    EXPECT_EQ(controller.mode(), Mode::Normal);
}

TEST_F(EditableTextFlow, publishedTextResetsTheInputAndTypingNeedsTheEditMode)
{
    // Typing outside the edit mode is dropped.
    controller.setInputText(QStringLiteral("ignored"));
    EXPECT_EQ(controller.inputText(), QStringLiteral("Chime"));
    controller.edit();
    controller.setInputText(QStringLiteral("Dong"));
    // A text published during editing wins over "Dong", which is lost.
    text.setValue(QStringLiteral("Ding"));
    EXPECT_EQ(controller.text(), QStringLiteral("Ding"));
    EXPECT_EQ(controller.inputText(), QStringLiteral("Ding"));
    // Saving what was published asks nothing.
    controller.save();
    EXPECT_TRUE(saves.empty());
    EXPECT_EQ(controller.mode(), Mode::Normal);
}

TEST_F(EditableTextFlow, aControllerGoneWhileSavingIsLeftAlone)
{
    auto owned = std::make_unique<EditableTextWithSaveController>(text, pendingSave());
    owned->edit();
    owned->setInputText(QStringLiteral("Horn"));
    owned->save();
    // The save is still waiting when its controller is destroyed. Completing it must not touch
    // that controller, and the fixture's own one keeps following the shared text.
    owned.reset();
    answer->complete(true);
    text.setValue(QStringLiteral("Horn"));
    EXPECT_EQ(controller.text(), QStringLiteral("Horn"));
}

} // namespace
