/*
 * Drives the custom category list and form view models with real requests against two servers. The
 * first fixture signs in at the sandbox, which holds two categories and announces its own changes;
 * the second scripts a backend that keeps one versioned category and publishes each accepted write
 * itself. A write normally ends once the refreshed list has followed the server's answer, so the
 * tests can look at the list right after an apply. Holding the announcement back makes the write
 * time out instead, which the last test uses to play late confirmations.
 */
#include "integration/ConfigScreensSession.h"
#include "integration/SandboxSession.h"

#include "core/LocalizationInitializer.h"
#include "core/ServiceLocator.h"
#include "pipeline/NotificationServiceMgr.h"
#include "screens/customcategories/AllCustomCategoriesVM.h"
#include "screens/customcategories/CustomCategorySettingsVM.h"
#include "support/AwaitTask.h"
#include "support/ConfigurationAnswers.h"
#include "support/ManualTimer.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;
using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::resultOf;
using testsupport::waitFor;

// The custom category screens' view models signed in at the sandbox: each
// write is answered once the sandbox's announcement has brought fresh data.
class CustomCategoryScreensVM : public testsupport::SandboxSession
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here to stop this one too.
        ASSERT_NO_FATAL_FAILURE(SandboxSession::SetUp());
        // Writes wait for the sandbox's announcement, so without the notification service each
        // apply below would run into its time limit.
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        keepSnackbars();
        list = std::make_unique<AllCustomCategoriesVM>();
        ASSERT_TRUE(waitFor([&] { return list->categories.value().hasData(); }, 5000));
    }
    void TearDown() override
    {
        for (auto &vm : forms)
            vm->dispose();
        list->dispose();
    }

    // Needs a loaded list, as data() is dereferenced without a check; SetUp waits for that. The
    // order is the list's own, which the first test relies on.
    QStringList names() const
    {
        QStringList out;
        for (const auto &c : *list->categories.value().data())
            out << QString::fromStdString(c.name);
        return out;
    }
    CustomCategorySettingsVM *open(const QString &id)
    {
        forms.push_back(std::make_unique<CustomCategorySettingsVM>(id));
        // The pointer stays good when more forms are opened: a growing vector moves the
        // unique_ptrs, not the view models they own.
        CustomCategorySettingsVM *vm = forms.back().get();
        // The category and the parent choices are loaded separately, and the parent checks need
        // both. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(waitFor([&] { return vm->local.value().hasData() && vm->parentChoices.value().hasData(); }, 5000));
        return vm;
    }

    std::unique_ptr<AllCustomCategoriesVM> list;
    // Declared after the list and so destroyed before it, the same order in which TearDown
    // disposes them.
    std::vector<std::unique_ptr<CustomCategorySettingsVM>> forms;
};

TEST_F(CustomCategoryScreensVM, TheListIsByNameAndAFormShowsItsCategoryWithEveryParent)
{
    EXPECT_EQ(names(), (QStringList{"Fall risk", "Wandering patient"}));
    CustomCategorySettingsVM *vm = open(QStringLiteral("custom-falls"));
    EXPECT_EQ(vm->nameText(), QStringLiteral("Fall risk"));
    // The value is packed as alpha, red, green, blue, so the leading ff means fully opaque.
    EXPECT_EQ(vm->iconColorValue().rgba(), 0xffef6c00);
    EXPECT_EQ(vm->iconIdValue(), 57815);
    EXPECT_FALSE(vm->canApply());
    EXPECT_FALSE(vm->isNewValue());
    const auto choices = *vm->parentChoices.value().data();
    // The root and the category itself are among the choices, sorted by name.
    EXPECT_TRUE(std::any_of(choices.begin(), choices.end(), [](const auto &c) { return c.id == "0"; }));
    EXPECT_TRUE(std::any_of(choices.begin(), choices.end(), [](const auto &c) { return c.id == "custom-falls"; }));
    EXPECT_TRUE(std::is_sorted(choices.begin(), choices.end(), [](const auto &a, const auto &b) { return a.name < b.name; }));
    // parentIndex() is a position in parentChoiceList(), so the entry found there must carry the
    // form's parent id.
    EXPECT_EQ(vm->parentChoiceList().at(vm->parentIndex()).toMap().value("id").toString(), vm->parentId());

    // Unknown parent: the first entry shows, the copy keeps the id.
    vm->updateParentId(QStringLiteral("no-such-parent"));
    EXPECT_EQ(vm->parentIndex(), 0);
    EXPECT_EQ(vm->parentId(), QStringLiteral("no-such-parent"));
    // Back to the server's: nothing to apply.
    vm->updateParentId(QString::fromStdString(sandbox.configurationData().customCategories().front().parentCategoryId));
    // canApply() compares with the server's copy and does not remember that a field was touched:
    // putting the old parent back turns it off again.
    EXPECT_FALSE(vm->canApply()) << vm->parentId().toStdString();

    // Built directly, since open() expects the form to get data. The error is read without
    // waiting, so it must be there as soon as the constructor returns.
    forms.push_back(std::make_unique<CustomCategorySettingsVM>(QStringLiteral("no-such")));
    const auto &missing = forms.back()->local.value();
    EXPECT_FALSE(missing.hasData());
    EXPECT_EQ(missing.error().toString(), LocalizationInitializer::instance().appStrings().customCategoryNotFound());
}

TEST_F(CustomCategoryScreensVM, ANewCategoryIsCreatedOnceConfirmedAndThenSelectedInThePane)
{
    list->setPaneShown(true);
    list->createNewCategory();
    // The list supplies this form, so it is not put in forms and the fixture does not dispose it
    // itself.
    CustomCategorySettingsVM *pane = list->paneVM();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(waitFor([&] { return pane->local.value().hasData(); }));
    EXPECT_TRUE(pane->isNewValue());
    // A new form offers apply before anything is typed; missing fields are found when applying,
    // not by keeping the button off.
    EXPECT_TRUE(pane->canApply());
    EXPECT_EQ(pane->iconColorValue().rgba(), 0xFF00FF99);
    EXPECT_EQ(pane->parentId(), QStringLiteral("0"));

    // Blank fields: nothing is sent.
    pane->updateId(QStringLiteral("custom-bed"));
    // A name of spaces only counts as blank, although the id is filled in.
    pane->updateName(QStringLiteral("   "));
    EXPECT_FALSE(resultOf(pane->applyAndTell()));
    ASSERT_TRUE(waitFor([&] { return !messages.empty(); }));
    EXPECT_EQ(messages.back().message, LocalizationInitializer::instance().appStrings().fillOutRequiredFields());
    EXPECT_EQ(names().size(), 2);

    pane->updateName(QStringLiteral("Bed exit"));
    pane->updateIconColor(QColor::fromRgba(0xff123456));
    // The task is held instead of awaited at once, so that the saving state can be seen while the
    // request is still out.
    testsupport::RunningTask<bool> creating(pane->applyAndTell());
    EXPECT_TRUE(pane->isSaving());
    ASSERT_TRUE(creating.wait());
    EXPECT_TRUE(creating.result());
    // Answered after the refresh: the list already holds it.
    EXPECT_TRUE(names().contains(QStringLiteral("Bed exit")));
    // The selection may follow a little after the task's result, so it is waited for.
    ASSERT_TRUE(waitFor([&] { return list->selectedId() == QStringLiteral("custom-bed"); }));
    EXPECT_EQ(sandbox.configurationData().customCategories().size(), 3u);

    // Asked for again because selecting the saved category can bring another form into the pane;
    // the earlier pointer is not used from here on.
    CustomCategorySettingsVM *saved = list->paneVM();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(waitFor([&] { return saved->local.value().hasData(); }));
    EXPECT_FALSE(saved->isNewValue());
    EXPECT_EQ(saved->iconColorValue().rgba(), 0xff123456u);
    EXPECT_FALSE(saved->canApply());

    // Deleting it clears the selection.
    EXPECT_TRUE(resultOf(saved->deleteCustomCategory()).success);
    EXPECT_TRUE(waitFor([&] { return !list->hasSelection() && !list->paneVM(); }));
    EXPECT_FALSE(names().contains(QStringLiteral("Bed exit")));
}

// Two forms on the same category play two clients: one holds unsaved edits while the other saves.
TEST_F(CustomCategoryScreensVM, EditsSurviveAChangeFromElsewhereAndARefusedWriteKeepsThem)
{
    CustomCategorySettingsVM *mine = open(QStringLiteral("custom-wander"));
    CustomCategorySettingsVM *theirs = open(QStringLiteral("custom-wander"));
    mine->updateName(QStringLiteral("Wanderer"));
    EXPECT_TRUE(mine->canApply());

    theirs->updateIconId(111);
    ASSERT_TRUE(resultOf(theirs->applyChanges()).success);
    // server is the copy last read and moves on with each refresh, while the edited copy beside it
    // stays as typed.
    ASSERT_TRUE(waitFor([&] { return mine->server && mine->server->iconId == 111; }));
    EXPECT_EQ(mine->nameText(), QStringLiteral("Wanderer"));
    // There is no merge field by field: once the name has been edited, even the untouched icon
    // keeps its old value.
    EXPECT_NE(mine->iconIdValue(), 111);
    EXPECT_TRUE(mine->canApply());

    // A parent the sandbox refuses: the edits stay and apply is offered again.
    mine->updateParentId(QStringLiteral("no-such-parent"));
    // A refusal comes back as a response with success false and its status, so the caller can go
    // on with the same form.
    const NetworkResponse<void> refused = resultOf(mine->applyChanges());
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.statusCode, 404);
    EXPECT_EQ(mine->nameText(), QStringLiteral("Wanderer"));
    EXPECT_TRUE(mine->canApply());

    // The other form never changed its parent, so it still has one that the sandbox accepts.
    mine->updateParentId(theirs->parentId());
    ASSERT_TRUE(resultOf(mine->applyChanges()).success);
    EXPECT_FALSE(mine->canApply());
    EXPECT_TRUE(waitFor([&] { return names().contains(QStringLiteral("Wanderer")); }));
    // Theirs had no edits: it shows the name saved here.
    EXPECT_TRUE(waitFor([&] { return theirs->nameText() == QStringLiteral("Wanderer"); }));
}

// A server that counts the versions of its custom category and refuses a
// write made on another version than its own (409); an accepted write is
// told on the categories' topic shortly after its answer.
class CustomCategoryVersions : public testsupport::ConfigScreensSession
{
protected:
    // The handlers read the fixture's fields when a request comes in, so a test steers the server
    // by changing those fields. The category tree is the exception: it is built once here.
    void serveBeforeStart() override
    {
        backend.on("GET", "/categories", FakeAnswer::json(testsupport::categoryTreeAnswer()));
        backend.on("GET", "/categories/version",
                   [this](const FakeRequest &) { return FakeAnswer::text(QByteArray::number(listVersion)); });
        backend.on("GET", "/categories/custom", [this](const FakeRequest &) {
            // A copy, so that putting c-1 in front does not add it to created, whose size the
            // tests count.
            QList<ordered_json> all = created;
            all.prepend(category);
            return FakeAnswer::json(testsupport::customCategoriesAnswer(all));
        });
        backend.on("PATCH", "/categories/c-1", [this](const FakeRequest &r) {
            const ordered_json sent = ordered_json::parse(r.body.toStdString());
            // Noted before the version check, so a refused write would show up in the list as
            // well.
            sentVersions << sent["version"].get<int>();
            // With the category at version 1, a write sent on 1 is accepted and leaves version 2;
            // a second write on 1 would then get 409.
            if (sent["version"] != category["version"])
                return FakeAnswer::text("stale version", 409);
            // The body replaces the whole category, so a field the form left out would be gone
            // from later reads.
            category = sent;
            category["version"] = sent["version"].get<int>() + 1;
            taken();
            return FakeAnswer::statusOnly(200);
        });
        backend.on("POST", "/categories/create", [this](const FakeRequest &r) {
            ordered_json sent = ordered_json::parse(r.body.toStdString());
            // A created category starts at version 1. A repeated id is not refused, so a second
            // create would show as one more entry in created.
            sent["version"] = 1;
            created << sent;
            taken();
            return FakeAnswer::statusOnly(200);
        });
    }
    // A write taken: its change is told shortly after, unless held back.
    void taken()
    {
        // Raised even when the message is held back: a client that asks for itself finds the
        // change, one that only listens does not.
        ++listVersion;
        // The 50 ms let the answer to the write leave first, so the form goes through the state of
        // being answered but not yet refreshed. With the publisher as context, the timer cannot
        // fire after the publisher is gone.
        if (!holdChangeMessages)
            QTimer::singleShot(50, &publisher, [this] { publisher.publish(AllCustomCategoriesRepo::topic, "{}"); });
    }
    void TearDown() override
    {
        if (form)
            form->dispose();
        // The locator is shared by the whole process, so the hand-driven timers must not stay
        // behind for the next test.
        ServiceLocator::unregister<RefreshWaitTimers>();
    }
    // The reference is good until the next open() or the end of the fixture, as form owns the view
    // model.
    CustomCategorySettingsVM &open()
    {
        form = std::make_unique<CustomCategorySettingsVM>(QStringLiteral("c-1"));
        EXPECT_TRUE(waitFor([&] { return form->local.value().hasData(); }));
        return *form;
    }

    // What the server holds now. PATCH replaces it, so the tests read the saved name straight from
    // here.
    ordered_json category = testsupport::customCategory(QStringLiteral("c-1"), QStringLiteral("Fall risk"),
                                                        QStringLiteral("10"), 1);
    QList<ordered_json> created;
    int listVersion = 1;
    // While true, accepted writes are not announced, and the test publishes on the topic itself
    // when it wants the change to arrive.
    bool holdChangeMessages = false;
    QList<int> sentVersions;
    std::unique_ptr<CustomCategorySettingsVM> form;
};

TEST_F(CustomCategoryVersions, EachApplyFromTheSameFormSendsTheVersionAsLastRead)
{
    CustomCategorySettingsVM &vm = open();
    vm.updateName(QStringLiteral("Falls"));
    ASSERT_TRUE(resultOf(vm.applyChanges()).success);
    EXPECT_FALSE(vm.canApply());
    vm.updateName(QStringLiteral("Fall alarm"));
    const NetworkResponse<void> second = resultOf(vm.applyChanges());
    EXPECT_TRUE(second.success) << second.statusCode;
    EXPECT_EQ(category["name"], "Fall alarm");

    // Edited while a write runs: the edits stay, on the version that write left.
    vm.updateIconId(7);
    // The task starts at once, so this write carries icon 7 with the old name; the name typed next
    // is not part of it and remains to be applied.
    testsupport::RunningTask<NetworkResponse<void>> saving(vm.applyChanges());
    vm.updateName(QStringLiteral("Fall watch"));
    ASSERT_TRUE(saving.wait());
    EXPECT_TRUE(saving->success);
    EXPECT_EQ(vm.nameText(), QStringLiteral("Fall watch"));
    EXPECT_EQ(vm.iconIdValue(), 7);
    EXPECT_TRUE(vm.canApply());
    EXPECT_TRUE(resultOf(vm.applyChanges()).success);
    EXPECT_EQ(category["name"], "Fall watch");
    // Falls went out on 1, Fall alarm on 2, the icon on 3 and Fall watch on 4. No number repeats,
    // so no write was refused and tried again.
    EXPECT_EQ(sentVersions, QList<int>({1, 2, 3, 4}));
    EXPECT_FALSE(vm.canApply());
}

TEST_F(CustomCategoryVersions, AWriteTheServerConfirmsAfterTheWaitIsTakenWhenItsChangeArrives)
{
    // The wait for fresh data gets a clock moved by hand, so its time limit passes without real
    // waiting. Clock and timer slot are shared pointers because the registered factory lives on
    // until TearDown, after this body's locals are gone.
    auto clock = std::make_shared<testsupport::ManualClock>();
    auto timer = std::make_shared<testsupport::ManualTimer *>(nullptr);
    ServiceLocator::registerSingleton<RefreshWaitTimers>(std::make_shared<RefreshWaitTimers>(RefreshWaitTimers{[clock, timer] {
        auto made = std::make_unique<testsupport::ManualTimer>(clock);
        *timer = made.get();
        return made;
    }}));
    // Lets a running write reach its time limit: once the timer is active the clock jumps by the
    // full limit, and the write ends with 408 although the server has taken it.
    const auto timeOut = [&](testsupport::RunningTask<NetworkResponse<void>> &writing) {
        EXPECT_TRUE(waitFor([&] { return *timer && (*timer)->isActive(); }));
        if (*timer)
            (*timer)->advance(WaitForDataRefresh::refreshTimeLimit);
        EXPECT_TRUE(writing.wait());
        EXPECT_EQ(writing->statusCode, 408);
    };
    holdChangeMessages = true;

    // An update: the next apply goes out on the version the late change brought.
    CustomCategorySettingsVM &vm = open();
    vm.updateName(QStringLiteral("Falls"));
    testsupport::RunningTask<NetworkResponse<void>> updating(vm.applyChanges());
    timeOut(updating);
    // After a 408 the form cannot know whether the write was taken, so the edits still count as
    // unsaved.
    EXPECT_TRUE(vm.canApply());
    ASSERT_TRUE(publish(AllCustomCategoriesRepo::topic));
    ASSERT_TRUE(waitFor([&] { return vm.server && vm.server->version == 2; }));
    // The late refresh brought version 2 with the name Falls, equal to the form's copy, so nothing
    // is left to apply.
    EXPECT_FALSE(vm.canApply());
    EXPECT_EQ(vm.nameText(), QStringLiteral("Falls"));
    // Otherwise the next apply would wait for an announcement nobody sends, since the manual clock
    // does not move by itself.
    holdChangeMessages = false;
    vm.updateName(QStringLiteral("Fall alarm"));
    const NetworkResponse<void> next = resultOf(vm.applyChanges());
    EXPECT_TRUE(next.success) << next.statusCode;
    // The timed-out write went out on 1 and was taken. Had the form stayed on 1, the next one
    // would have been answered 409.
    EXPECT_EQ(sentVersions, QList<int>({1, 2}));

    // A create: the form becomes the category's, so a second press sends nothing.
    holdChangeMessages = true;
    // An empty id opens a form for a new category. The form is local, so it is disposed by hand;
    // TearDown only knows form.
    CustomCategorySettingsVM fresh(QString{});
    QStringList late;
    QObject::connect(&fresh, &CustomCategorySettingsVM::confirmedLate, [&](const QString &id) { late << id; });
    ASSERT_TRUE(waitFor([&] { return fresh.local.value().hasData(); }));
    fresh.updateId(QStringLiteral("c-2"));
    fresh.updateName(QStringLiteral("Bed exit"));
    testsupport::RunningTask<NetworkResponse<void>> creating(fresh.applyChanges());
    timeOut(creating);
    EXPECT_TRUE(fresh.isNewValue());
    // Typed after the timeout, before the change came: kept.
    fresh.updateIconId(12);
    ASSERT_TRUE(publish(AllCustomCategoriesRepo::topic));
    ASSERT_TRUE(waitFor([&] { return !fresh.isNewValue(); }));
    EXPECT_EQ(fresh.categoryId(), QStringLiteral("c-2"));
    // The signal must come exactly once, with the id the form now stands for.
    EXPECT_EQ(late, QStringList{QStringLiteral("c-2")});
    EXPECT_EQ(fresh.iconIdValue(), 12);
    EXPECT_TRUE(fresh.canApply());
    // With the server's icon back the copies match, which shows that the icon was the only
    // difference left.
    fresh.updateIconId(fresh.server->iconId);
    EXPECT_FALSE(fresh.canApply());
    fresh.onApplyClicked();
    EXPECT_EQ(created.size(), 1);
    fresh.dispose();

    // Pressed again before any change came: the form looks first, finds the
    // category and sends no second create.
    CustomCategorySettingsVM again(QString{});
    ASSERT_TRUE(waitFor([&] { return again.local.value().hasData(); }));
    again.updateId(QStringLiteral("c-3"));
    again.updateName(QStringLiteral("Bed alarm"));
    testsupport::RunningTask<NetworkResponse<void>> first(again.applyChanges());
    timeOut(first);
    // Messages are still held back and none was published, so the form can learn of c-3 only by
    // asking the server.
    const NetworkResponse<void> second = resultOf(again.applyChanges());
    EXPECT_TRUE(second.success) << second.statusCode;
    EXPECT_FALSE(again.isNewValue());
    EXPECT_EQ(again.categoryId(), QStringLiteral("c-3"));
    EXPECT_FALSE(again.canApply());
    // These are c-2 and c-3; as the server accepts repeated ids, a second create would have made
    // it three.
    EXPECT_EQ(created.size(), 2);
    again.dispose();
}

} // namespace
