#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"
#include "screens/profiles/AllNotificationProfilesConfigVM.h"
#include "screens/profiles/QuestionDialogVM.h"
#include "support/AwaitTask.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::resultOf;
using testsupport::waitFor;
using nlohmann::ordered_json;

namespace {

QByteArray profiles(const QStringList &names)
{
    ordered_json list = ordered_json::array();
    for (qsizetype i = 0; i < names.size(); ++i)
        list.push_back({{"id", "id" + std::to_string(i)}, {"name", names[i].toStdString()}});
    return QByteArray::fromStdString(list.dump());
}

AllNotificationProfilesConfigVM::PathPicker pick(std::optional<QString> path)
{
    return [path]() -> QCoro::Task<std::optional<QString>> { co_return path; };
}

// The profiles list against the fake back end.
class ProfilesListVMTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }

    std::unique_ptr<AllNotificationProfilesConfigVM> open(const QStringList &names)
    {
        app.backend.on("GET", "/config/profiles", FakeAnswer::json(profiles(names)));
        auto vm = std::make_unique<AllNotificationProfilesConfigVM>();
        EXPECT_TRUE(waitFor([&] { return vm->dataState().hasData(); }));
        return vm;
    }
    QStringList names(const AllNotificationProfilesConfigVM &vm) const
    {
        QStringList out;
        for (const NotificationProfileListRow &row : vm.rows().items())
            out << row.name;
        return out;
    }

    testsupport::ServerBackedApp app;
    QTemporaryDir dir;
};

TEST_F(ProfilesListVMTest, RowsSortNaturallyAndANewProfileTakesTheFirstFreeName)
{
    struct Case
    {
        QStringList existing;
        QByteArray path;
    };
    for (const Case &c : {Case{{"New Profile", "New Profile 1"}, "/config/profiles/New%20Profile%202"},
                          Case{{"New Profile 1", "new profile"}, "/config/profiles/New%20Profile"}}) {
        auto vm = open(c.existing);
        app.backend.on("PUT", c.path, FakeAnswer::text("p-new"));
        const auto response = resultOf(vm->createNewProfile());
        EXPECT_TRUE(response.success) << c.path.toStdString();
        EXPECT_EQ(response.body, QStringLiteral("p-new"));
        vm->dispose();
    }

    auto vm = open({"Ward 10", "Ward 2", "Alpha"});
    EXPECT_EQ(names(*vm), (QStringList{"Alpha", "Ward 2", "Ward 10"}));
    vm->dispose();

    QStringList all{"New Profile"};
    for (int n = 1; n <= 107; ++n)
        all << QStringLiteral("New Profile %1").arg(n);
    vm = open(all);
    app.backend.clearRequests();
    const auto full = resultOf(vm->createNewProfile());
    EXPECT_FALSE(full.success);
    EXPECT_EQ(full.statusCode, 409);
    EXPECT_TRUE(app.backend.requests().isEmpty());
    vm->dispose();
}

TEST_F(ProfilesListVMTest, ExportWritesTheAnswerBytesAndReportsAFailedWrite)
{
    auto vm = open({"Day", "Night"});
    app.backend.on("POST", "/config/profiles/export", FakeAnswer::json(R"({"profiles":[1,2]})"));
    EXPECT_EQ(resultOf(vm->exportSelectedProfiles(pick(dir.filePath("x.json")))), ExportResult::cancelled);
    EXPECT_TRUE(app.backend.requestsTo("POST", "/config/profiles/export").isEmpty());

    vm->toggleSelect(QStringLiteral("id1"));
    EXPECT_EQ(resultOf(vm->exportSelectedProfiles(pick(std::nullopt))), ExportResult::cancelled);
    EXPECT_EQ(vm->selectedCount(), 1);

    // A path in a folder that does not exist cannot be written.
    EXPECT_EQ(resultOf(vm->exportSelectedProfiles(pick(dir.filePath("missing/x.json")))), ExportResult::failure);
    EXPECT_EQ(vm->selectedCount(), 1);

    const QString path = dir.filePath("exported_profiles.json");
    EXPECT_EQ(resultOf(vm->exportSelectedProfiles(pick(path))), ExportResult::success);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(R"({"profiles":[1,2]})"));
    EXPECT_EQ(vm->selectedCount(), 0);
    EXPECT_EQ(app.backend.requestsTo("POST", "/config/profiles/export").back().body, QByteArray(R"({"profileIds":["id1"]})"));

    app.backend.on("POST", "/config/profiles/export", FakeAnswer::statusOnly(500));
    vm->toggleSelect(QStringLiteral("id0"));
    EXPECT_EQ(resultOf(vm->exportSelectedProfiles(pick(path))), ExportResult::failure);
    vm->dispose();
}

TEST_F(ProfilesListVMTest, ImportTellsTheAnswersApartAndReadsOnlyUtf8Files)
{
    auto vm = open({"Day"});
    for (const auto &[status, result] : std::vector<std::pair<int, ImportResult>>{
             {200, ImportResult::success}, {400, ImportResult::badData}, {409, ImportResult::conflict},
             {503, ImportResult::failure}}) {
        app.backend.on("PUT", "/config/profiles/import", FakeAnswer::statusOnly(status));
        EXPECT_EQ(resultOf(vm->importProfile(QStringLiteral("{}"), true)), result) << status;
    }
    EXPECT_EQ(app.backend.requestsTo("PUT", "/config/profiles/import").front().body,
              QByteArray(R"({"data":"{}","overwrite":true})"));

    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    EXPECT_EQ(AllNotificationProfilesConfigVM::readImportFile(write("ok.json", "{\"n\":\"\xc3\xb1\"}")),
              QStringLiteral("{\"n\":\"ñ\"}"));
    EXPECT_EQ(AllNotificationProfilesConfigVM::readImportFile(write("empty.json", "")), QString());
    EXPECT_EQ(AllNotificationProfilesConfigVM::readImportFile(write("latin1.json", "{\"n\":\"\xf1\"}")), std::nullopt);
    EXPECT_EQ(AllNotificationProfilesConfigVM::readImportFile(dir.filePath("none.json")), std::nullopt);
    vm->dispose();
}

TEST_F(ProfilesListVMTest, AConflictAsksOnceAndOverwriteSendsTheSameText)
{
    auto vm = open({"Day"});
    app.backend.on("PUT", "/config/profiles/import", FakeAnswer::statusOnly(409));
    QFile f(dir.filePath("in.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[1]");
    f.close();

    vm->importFromScreen();
    ASSERT_TRUE(waitFor([&] { return vm->isBusy(); }));
    vm->openPathChosen(QUrl::fromLocalFile(f.fileName()));
    const auto dialogs = [] { return NavigationMgr::instance().router().rootStack()->dialogObjects(); };
    ASSERT_TRUE(waitFor([&] { return dialogs().size() == 1; }));
    auto *question = qobject_cast<QuestionDialogVM *>(qobject_cast<RouteEntry *>(dialogs().front())->viewModel());
    ASSERT_NE(question, nullptr);
    question->chooseSecond();
    ASSERT_TRUE(waitFor([&] { return !vm->isBusy(); }));
    const auto sent = app.backend.requestsTo("PUT", "/config/profiles/import");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].body, QByteArray(R"({"data":"[1]","overwrite":false})"));
    EXPECT_EQ(sent[1].body, QByteArray(R"({"data":"[1]","overwrite":true})"));
    EXPECT_TRUE(dialogs().isEmpty());
    vm->dispose();
}

TEST_F(ProfilesListVMTest, ANewListKeepsOnlyTheSelectedIdsStillListed)
{
    auto vm = open({"Day", "Night"});
    vm->toggleSelect(QStringLiteral("id0"));
    vm->toggleSelect(QStringLiteral("id1"));
    app.backend.on("GET", "/config/profiles", FakeAnswer::json(profiles({"Day"})));
    vm->refresh();
    EXPECT_TRUE(waitFor([&] { return vm->rows().count() == 1 && vm->selectedCount() == 1; }));
    vm->dispose();
}

} // namespace
