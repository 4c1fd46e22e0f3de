/*
 * Runs an AllNotificationProfilesConfigVM against the fake back end, with real files in a
 * temporary directory. The fixture registers a list answer, builds the VM and waits for its rows.
 * Some tests call export and import directly and check the result they return; others start them
 * as the screen does, wait for the VM to ask for a file and hand the path back through
 * openPathChosen or savePathChosen. The checks then look at the recorded requests, the files on
 * disk and the snackbars. Each VM is disposed before its test ends or opens another.
 */
#include "app/messages/SnackBarMessageHelper.h"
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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using testsupport::FakeAnswer;
using testsupport::resultOf;
using testsupport::waitFor;
using nlohmann::ordered_json;

namespace {

// Builds the server's list answer with ids made from the position: {"Day", "Night"} gives Day the
// id "id0" and Night "id1". The tests select rows by these ids.
QByteArray profiles(const QStringList &names)
{
    // Starting from an explicit array makes an empty list dump as [] and not as null.
    ordered_json list = ordered_json::array();
    for (qsizetype i = 0; i < names.size(); ++i)
        list.push_back({{"id", "id" + std::to_string(i)}, {"name", names[i].toStdString()}});
    return QByteArray::fromStdString(list.dump());
}

// Stands in for the save dialog and answers at once with a fixed path; nullopt is a dialog the
// user cancelled.
AllNotificationProfilesConfigVM::PathPicker pick(std::optional<QString> path)
{
    // The coroutine reads path from the closure and not from its own frame, so the picker has to
    // live until the task has run.
    return [path]() -> QCoro::Task<std::optional<QString>> { co_return path; };
}

// The profiles list against the fake back end.
class ProfilesListVMTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        snackbars = SnackBarMessageHelper::instance().onSnackbar().listen(
            [this](const SnackbarMessage &m) { messages.push_back(m); });
    }

    // The answer is registered before the VM is built, because the VM loads without being told to.
    // The check is an EXPECT since gtest's ASSERT macros cannot be used in a function that returns
    // a value.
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

    // Puts the bytes into a file of the temporary directory and returns its full path. The QFile
    // closes when it goes out of scope, so the content is on hand once the caller has the path.
    QString write(const char *name, const QByteArray &bytes) const
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // Waits until an error snackbar with exactly this text is among the messages. Older messages
    // count too, so a test that expects the same text twice must clear them in between.
    bool errorShown(const QString &text) const
    {
        return waitFor([&] {
            for (const SnackbarMessage &m : messages)
                if (m.isError && m.message == text)
                    return true;
            return false;
        });
    }

    testsupport::ServerBackedApp app;
    QTemporaryDir dir;
    std::vector<SnackbarMessage> messages;
    StreamSubscription snackbars;
};

TEST_F(ProfilesListVMTest, RowsSortNaturallyAndANewProfileTakesTheFirstFreeName)
{
    struct Case
    {
        QStringList existing;
        QByteArray path;
    };
    // In the first case the bare name and number 1 are taken, so number 2 is used, with its spaces
    // sent as %20. In the second, "new profile" differs in case and does not take the name "New
    // Profile".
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
    // Numbers compare by value: plain text order would put "Ward 10" before "Ward 2".
    EXPECT_EQ(names(*vm), (QStringList{"Alpha", "Ward 2", "Ward 10"}));
    vm->dispose();

    // The bare name and the numbers 1 to 107 make 108 taken names, and creation then gives up.
    QStringList all{"New Profile"};
    for (int n = 1; n <= 107; ++n)
        all << QStringLiteral("New Profile %1").arg(n);
    vm = open(all);
    // Drops the list request made by open(), so the empty check below shows that the 409 is the
    // VM's own answer and not the server's.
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
    // With nothing selected the export is cancelled although the picker has a path, and no request
    // goes out.
    EXPECT_EQ(resultOf(vm->exportSelectedProfiles(pick(dir.filePath("x.json")))), ExportResult::cancelled);
    EXPECT_TRUE(app.backend.requestsTo("POST", "/config/profiles/export").isEmpty());

    vm->toggleSelect(QStringLiteral("id1"));
    EXPECT_EQ(resultOf(vm->exportSelectedProfiles(pick(std::nullopt))), ExportResult::cancelled);
    EXPECT_EQ(vm->selectedCount(), 1);

    // A path in a folder that does not exist cannot be written.
    EXPECT_EQ(resultOf(vm->exportSelectedProfiles(pick(dir.filePath("missing/x.json")))), ExportResult::failure);
    // The selection outlives a cancelled dialog and a failed write, so the user can try again;
    // only the success below clears it.
    EXPECT_EQ(vm->selectedCount(), 1);

    const QString path = dir.filePath("exported_profiles.json");
    EXPECT_EQ(resultOf(vm->exportSelectedProfiles(pick(path))), ExportResult::success);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(R"({"profiles":[1,2]})"));
    EXPECT_EQ(vm->selectedCount(), 0);
    // The attempt with the failed write may have sent a request as well, so the latest one is
    // taken.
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
    // The file's text travels as a JSON string and is not parsed into the request: {} arrives as
    // "{}". front() is the request of the first turn, the one answered with 200.
    EXPECT_EQ(app.backend.requestsTo("PUT", "/config/profiles/import").front().body,
              QByteArray(R"({"data":"{}","overwrite":true})"));

    using Outcome = ImportFileData::Outcome;
    const qint64 limit = AllNotificationProfilesConfigVM::maxImportFileBytes;
    struct Case
    {
        QString path;
        Outcome outcome;
        QString text;
    };
    // The bytes c3 b1 are ñ in UTF-8, while a lone f1 is ñ in Latin-1 and no valid UTF-8. An empty
    // file is read as empty text and is no error. A file of exactly the limit is still read; one
    // byte more is tooLarge. Outcomes other than read carry no text.
    for (const Case &c : {Case{write("ok.json", "{\"n\":\"\xc3\xb1\"}"), Outcome::read, QStringLiteral("{\"n\":\"ñ\"}")},
                          Case{write("empty.json", ""), Outcome::read, QString()},
                          Case{write("latin1.json", "{\"n\":\"\xf1\"}"), Outcome::unreadable, QString()},
                          Case{dir.filePath("none.json"), Outcome::unreadable, QString()},
                          Case{write("limit.json", QByteArray(limit, ' ')), Outcome::read, QString(limit, u' ')},
                          Case{write("large.json", QByteArray(limit + 1, ' ')), Outcome::tooLarge, QString()}}) {
        const ImportFileData data = resultOf(AllNotificationProfilesConfigVM::readImportFile(c.path));
        EXPECT_EQ(data.outcome, c.outcome) << c.path.toStdString();
        EXPECT_EQ(data.text.size(), c.text.size()) << c.path.toStdString();
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on failure, and one
        // case is as long as the size limit.
        EXPECT_TRUE(data.text == c.text) << c.path.toStdString();
    }
    vm->dispose();
}

TEST_F(ProfilesListVMTest, AConflictAsksOnceAndOverwriteSendsTheSameText)
{
    auto vm = open({"Day"});
    app.backend.on("PUT", "/config/profiles/import", FakeAnswer::statusOnly(409));
    QFile f(dir.filePath("in.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[1]");
    // Closing flushes the bytes, which the VM reads through a file handle of its own.
    f.close();

    vm->importFromScreen();
    ASSERT_TRUE(waitFor([&] { return vm->isBusy(); }));
    vm->openPathChosen(QUrl::fromLocalFile(f.fileName()));
    // Asks the router anew on each call, so the waits see dialogs come and go.
    const auto dialogs = [] { return NavigationMgr::instance().router().rootStack()->dialogObjects(); };
    ASSERT_TRUE(waitFor([&] { return dialogs().size() == 1; }));
    auto *question = qobject_cast<QuestionDialogVM *>(qobject_cast<RouteEntry *>(dialogs().front())->viewModel());
    ASSERT_NE(question, nullptr);
    // The second choice is the one that overwrites: it leads to the PUT with "overwrite":true.
    question->chooseSecond();
    ASSERT_TRUE(waitFor([&] { return !vm->isBusy(); }));
    const auto sent = app.backend.requestsTo("PUT", "/config/profiles/import");
    // The back end answers 409 to the second PUT as well. Exactly two requests and no dialog left
    // show that this conflict does not ask again.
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
    // Day is first in the new list too and so keeps id0. The selected id1 is no longer listed and
    // must drop out, which takes the selection from 2 to 1.
    app.backend.on("GET", "/config/profiles", FakeAnswer::json(profiles({"Day"})));
    vm->refresh();
    EXPECT_TRUE(waitFor([&] { return vm->rows().count() == 1 && vm->selectedCount() == 1; }));
    vm->dispose();
}

TEST_F(ProfilesListVMTest, AFileThatCannotBeImportedSaysWhyAndSendsNothing)
{
    auto vm = open({"Day"});
    struct Case
    {
        QString path;
        QString message;
    };
    for (const Case &c :
         {Case{write("latin1.json", "{\"n\":\"\xf1\"}"), QStringLiteral("Failed to import notification profile")},
          Case{dir.filePath("none.json"), QStringLiteral("Failed to import notification profile")},
          Case{write("large.json", QByteArray(AllNotificationProfilesConfigVM::maxImportFileBytes + 1, ' ')),
               QStringLiteral("The selected file is too large for a notification profile (more than 5 MB)")}}) {
        SCOPED_TRACE(c.path.toStdString());
        // The first two cases expect the same text; without this the second would pass on the
        // message of the first.
        messages.clear();
        QSignalSpy asked(vm.get(), &AllNotificationProfilesConfigVM::openFileRequested);
        vm->importFromScreen();
        ASSERT_TRUE(waitFor([&] { return asked.size() == 1; }));
        vm->openPathChosen(QUrl::fromLocalFile(c.path));
        EXPECT_TRUE(errorShown(c.message));
        // The next turn has to start from an idle VM.
        EXPECT_TRUE(waitFor([&] { return !vm->isBusy(); }));
    }
    EXPECT_EQ(app.backend.count("PUT", "/config/profiles/import"), 0);
    vm->dispose();
}

TEST_F(ProfilesListVMTest, TheImportFileIsReadWhileTheScreenGoesOn)
{
    // A pipe gives its content only once a writer comes: read on the
    // screen's thread, it would hold that thread until then.
    const QString fifo = dir.filePath("slow.json");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by the mutex, while written is atomic because the test reads it without the lock.
    bool go = false;
    std::atomic<bool> written = false;
    // Writes when told, or by itself after a while so a held thread ends.
    std::thread writer([&] {
        {
            std::unique_lock lock(mutex);
            // The predicate covers a wake-up without cause and a go set before the wait began.
            wake.wait_for(lock, std::chrono::seconds(10), [&] { return go; });
        }
        // Without blocking: with no reader yet the open fails, and is tried again.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int fd = -1;
        while (fd < 0 && std::chrono::steady_clock::now() < until) {
            fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // If no reader came within the 30 seconds, fd is still -1 and nothing is written, but the
        // thread ends and can be joined.
        if (fd >= 0) {
            // The close after these three bytes gives the reader its end of file; until then it
            // would wait for more.
            EXPECT_EQ(::write(fd, "[1]", 3), 3);
            ::close(fd);
        }
        written = true;
    });

    auto vm = open({"Day"});
    app.backend.on("PUT", "/config/profiles/import", FakeAnswer::statusOnly(200));
    QSignalSpy asked(vm.get(), &AllNotificationProfilesConfigVM::openFileRequested);
    vm->importFromScreen();
    // From the thread's start to its join the checks are EXPECT: an ASSERT would leave the test
    // with the thread still joinable, and its destructor would then end the program.
    EXPECT_TRUE(waitFor([&] { return asked.size() == 1; }));
    vm->openPathChosen(QUrl::fromLocalFile(fifo));
    // The call above came back before the writer was told to go. A read on this thread would have
    // held it until the writer's ten-second wait ran out.
    EXPECT_FALSE(written);
    EXPECT_TRUE(vm->isBusy());
    {
        // Setting go under the lock keeps the notification from falling between the writer's check
        // of go and its sleep.
        std::lock_guard lock(mutex);
        go = true;
    }
    wake.notify_one();
    EXPECT_TRUE(waitFor([&] { return app.backend.count("PUT", "/config/profiles/import") == 1; }, 15000));
    EXPECT_TRUE(waitFor([&] { return !vm->isBusy(); }));
    // The writer uses the mutex, the flags and the path by reference, so it must end before they
    // go out of scope.
    writer.join();
    EXPECT_EQ(app.backend.requestsTo("PUT", "/config/profiles/import").front().body,
              QByteArray(R"({"data":"[1]","overwrite":false})"));
    vm->dispose();
}

TEST_F(ProfilesListVMTest, ExportAndImportRunOneAtATimeAndEachGetsItsOwnFile)
{
    auto vm = open({"Day", "Night"});
    app.backend.on("POST", "/config/profiles/export", FakeAnswer::json(R"({"profiles":["id0"]})"));
    const QString importFile = write("in.json", "[1]");
    const QString exportFile = dir.filePath("out.json");
    QSignalSpy saveAsked(vm.get(), &AllNotificationProfilesConfigVM::saveFileRequested);
    QSignalSpy openAsked(vm.get(), &AllNotificationProfilesConfigVM::openFileRequested);

    // While an export runs, neither import nor create starts.
    vm->toggleSelect(QStringLiteral("id0"));
    vm->exportFromScreen();
    // The flag is already set when exportFromScreen returns, and that is what holds off the two
    // calls that follow.
    EXPECT_TRUE(vm->isExporting());
    vm->importFromScreen();
    vm->createFromScreen();
    EXPECT_FALSE(vm->isBusy());
    ASSERT_TRUE(waitFor([&] { return saveAsked.size() == 1; }));
    EXPECT_EQ(openAsked.size(), 0);

    // An answer of the open dialog is not the save dialog's.
    vm->openPathChosen(QUrl::fromLocalFile(importFile));
    EXPECT_TRUE(vm->isExporting());
    vm->savePathChosen(QUrl::fromLocalFile(exportFile));
    ASSERT_TRUE(waitFor([&] { return !vm->isExporting(); }));
    // Had the export taken the open dialog's path, it would have overwritten this file with the
    // exported JSON.
    QFile in(importFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("[1]"));
    QFile out(exportFile);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray(R"({"profiles":["id0"]})"));

    // While an import runs, no export starts.
    vm->toggleSelect(QStringLiteral("id1"));
    vm->importFromScreen();
    EXPECT_TRUE(vm->isBusy());
    // id1 is selected, so the export is not turned away for want of a selection: the running
    // import alone stops it.
    vm->exportFromScreen();
    EXPECT_FALSE(vm->isExporting());
    ASSERT_TRUE(waitFor([&] { return openAsked.size() == 1; }));
    vm->savePathChosen(QUrl::fromLocalFile(exportFile));
    // The save dialog's path is not taken for the import, which goes on waiting for its own.
    EXPECT_TRUE(vm->isBusy());
    // Registering this late is enough, because the PUT goes out only after a file has been chosen.
    app.backend.on("PUT", "/config/profiles/import", FakeAnswer::statusOnly(200));
    vm->openPathChosen(QUrl::fromLocalFile(importFile));
    ASSERT_TRUE(waitFor([&] { return !vm->isBusy(); }));
    // Counted over the whole test: the one export is the first, and the try during the import sent
    // nothing.
    EXPECT_EQ(app.backend.count("POST", "/config/profiles/export"), 1);
    ASSERT_EQ(app.backend.count("PUT", "/config/profiles/import"), 1);
    EXPECT_EQ(app.backend.requestsTo("PUT", "/config/profiles/import").front().body,
              QByteArray(R"({"data":"[1]","overwrite":false})"));
    vm->dispose();
}

} // namespace
