/*
 * Plays creating, exporting and importing profiles in the complete application window, and checks
 * the requests sent, the files written and the messages shown. The fixture registers the answers
 * for the list, starts the session, loads the app and navigates to the list; each test then adds
 * the answers of its own flow. A flow starts from a button or a long press, and file dialogs are
 * mostly answered by setting their file and emitting their signal. The snackbar and the page's
 * flowRuns property tell how and when a flow has ended.
 */
#include "integration/ConfigScreensSession.h"

#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "core/LocalizationInitializer.h"
#include "support/ConfigurationAnswers.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::ScreenTester;
using testsupport::FakeRequest;
using testsupport::waitFor;

namespace {

// The whole program's window on the notification profiles list, signed in
// against the fake back end: create, export and import as a user runs them,
// the platform's file dialogs answered as the user would.
class ProfilesListFlows : public testsupport::ConfigScreensSession
{
protected:
    // Two profiles are served, so a test can tell the row it acts on from one that must stay as it
    // was.
    void serveBeforeStart() override
    {
        backend.on("GET", "/config/profiles",
                   FakeAnswer::json(R"([{"id":"p-day","name":"Day shift"},{"id":"p-night","name":"Night shift"}])"));
        backend.on("GET", "/categories", FakeAnswer::json(testsupport::categoryTreeAnswer()));
    }
    void SetUp() override
    {
        ConfigScreensSession::SetUp();
        // A fatal failure in the base class returns only from its own SetUp, so without this check
        // the app would be loaded on a session that did not start.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        NavigationMgr::instance().goToPath(QStringLiteral("/config/notificationprofiles"));
        // Setup ends with the list on screen, which lets the tests use its rows straight away
        // without a wait or a null check.
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("profile_p-day")); }));
    }
    void TearDown() override
    {
        // Read before the window closes, so it covers what the test itself caused.
        EXPECT_EQ(screen.errors().toStdString(), "");
        screen.window()->close();
    }

    QQuickItem *page() const { return screen.findItem(QStringLiteral("AllNotificationProfilesConfigView")); }
    // Searches below the list page, so an item of the same name elsewhere in the window is not
    // taken for it.
    QQuickItem *item(const QString &objectName) const { return ScreenTester::findVisible(page(), objectName); }
    bool shown(const QString &objectName) const
    {
        QQuickItem *found = item(objectName);
        return found && found->width() > 0;
    }
    // Emits the signal instead of moving a mouse. An emitted signal would run its handler even on
    // a disabled button, hence the check of isEnabled first.
    bool click(const QString &objectName)
    {
        QQuickItem *found = item(objectName);
        return found && found->isEnabled() && QMetaObject::invokeMethod(found, "clicked");
    }
    // The add button, then one of its options.
    bool chooseOption(const QString &option)
    {
        // The options appear some time after the press, and the chain stops at the first step that
        // fails.
        return click(QStringLiteral("addNotificationProfileFAB")) && waitFor([&] { return shown(option); })
               && click(option);
    }
    QObject *fileDialog(const char *name) const
    {
        return page() ? page()->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
    }
    // The file dialog of that name, once open, answered with a file or
    // cancelled: what the platform's dialog reports when the user is done.
    bool answerFileDialog(const char *name, const QString &path)
    {
        QObject *dialog = fileDialog(name);
        if (!dialog || !waitFor([&] { return dialog->property("visible").toBool(); }))
            return false;
        // Set before the signal is emitted, since a handler of accepted can read the chosen file
        // at once.
        if (!path.isEmpty())
            dialog->setProperty("selectedFile", QUrl::fromLocalFile(path));
        // Emitting the signal only reports the user's answer; the dialog is closed in a step of
        // its own.
        return QMetaObject::invokeMethod(dialog, path.isEmpty() ? "rejected" : "accepted")
               && QMetaObject::invokeMethod(dialog, "close");
    }
    // The button of that text of the file dialog on screen.
    QQuickItem *dialogButton(const QString &text) const
    {
        // The name field marks the open dialog. From there the parents are climbed to the popup
        // item that holds the whole dialog; with no dialog open this ends at null and no button is
        // found.
        QQuickItem *popup =
            ScreenTester::findVisible(screen.window()->contentItem(), QStringLiteral("fileNameTextField"));
        while (popup && !popup->inherits("QQuickPopupItem"))
            popup = popup->parentItem();
        QQuickItem *found = nullptr;
        // A std::function, because the lambda has to call itself by name to go down the tree.
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                if (child->isVisible() && child->inherits("QQuickAbstractButton")
                    && child->property("text").toString() == text)
                    found = child;
                // The search goes on after a hit, so of several buttons with the same text the
                // last in tree order is returned.
                walk(child);
            }
        };
        if (popup)
            walk(popup);
        return found;
    }
    // The buttons of the file dialog on screen, as the style draws it.
    QStringList shownFileDialogButtons() const
    {
        QQuickItem *popup = ScreenTester::findVisible(screen.window()->contentItem(), QStringLiteral("fileNameTextField"));
        while (popup && !popup->inherits("QQuickPopupItem"))
            popup = popup->parentItem();
        QStringList texts;
        // The flag is passed down and stays set below a button box. Buttons elsewhere in the
        // dialog, outside such a box, are therefore left out.
        const std::function<void(QQuickItem *, bool)> walk = [&](QQuickItem *item, bool inButtonBox) {
            for (QQuickItem *child : item->childItems()) {
                if (inButtonBox && child->isVisible() && child->inherits("QQuickAbstractButton"))
                    texts << child->property("text").toString();
                walk(child, inButtonBox || child->inherits("QQuickDialogButtonBox"));
            }
        };
        if (popup)
            walk(popup, false);
        // Empty while no dialog is drawn, so a test can wait for the list to fill.
        return texts;
    }
    QString snackbarText() const
    {
        QObject *o = screen.find(QStringLiteral("snackbarText"));
        return o ? o->property("text").toString() : QString();
    }
    bool snackbarSays(const QString &text) const
    {
        // The whole text has to match, so a different message still on screen keeps the wait
        // going.
        return waitFor([&] { return snackbarText() == text; }, 8000);
    }
    // A question that exists but is hidden counts as not asked and gives nullptr. Without a key it
    // looks for the import conflict.
    QQuickItem *question(const char *key = "importConflictDialog") const
    {
        QQuickItem *dialog = screen.findItem(QString::fromLatin1(key));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    // In both questions used here the first button declines and the second goes ahead, be it
    // replacing the file or overwriting the profiles.
    bool answerQuestion(const char *button, const char *key = "importConflictDialog")
    {
        if (!waitFor([&] { return question(key) != nullptr; }))
            return false;
        QQuickItem *found = ScreenTester::findVisible(question(key), QString::fromLatin1(button));
        return found && QMetaObject::invokeMethod(found, "clicked");
    }
    // Selects the profile with a long press and runs the export up to its save dialog.
    bool exportUpToTheSaveDialog(const QString &profile)
    {
        // The export button shows only while something is selected. This returns once it is
        // pressed, perhaps before the save dialog is open, so callers wait for the dialog
        // themselves.
        return QMetaObject::invokeMethod(item(profile), "pressAndHold")
               && waitFor([&] { return shown(QStringLiteral("exportProfilesButton")); })
               && click(QStringLiteral("exportProfilesButton"));
    }
    QByteArray contentOf(const QString &path) const
    {
        QFile f(path);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    QColor rowColour(const QString &profile) const
    {
        QQuickItem *row = item(profile);
        auto *background = row ? row->property("background").value<QQuickItem *>() : nullptr;
        // An invalid colour when the row or its background is missing. Two missing rows would
        // compare equal, so a test checks isValid on its reference first.
        return background ? background->property("color").value<QColor>() : QColor();
    }
    QString importFile(const QByteArray &content)
    {
        QFile f(files.filePath(QStringLiteral("in.json")));
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // The file is closed as the function returns, which flushes the content before the app is
        // given the path.
        return f.fileName();
    }
    // A page that is not there counts as not busy.
    bool busy() const { return page() && page()->property("flowRuns").toBool(); }

    testsupport::ScreenTester screen;
    // Each test has its own directory, removed with the fixture, so the same file names can be
    // used again.
    QTemporaryDir files;
};

TEST_F(ProfilesListFlows, NewOpensTheCreatedProfile)
{
    // The space in "New Profile" is sent as %20. The answer is the new profile's id, which the
    // next request and the route both use.
    backend.on("PUT", "/config/profiles/New%20Profile", FakeAnswer::text("p-new"));
    backend.on("GET", "/config/profiles/p-new", FakeAnswer::json(testsupport::profileSettingsAnswer("p-new")));
    ASSERT_TRUE(chooseOption(QStringLiteral("createNewNotificationProfileOption")));
    EXPECT_TRUE(waitFor([&] {
        return NavigationMgr::instance().router().location() == QStringLiteral("/config/notificationprofiles/p-new");
    }));
    // The route can change before the page is drawn, so the page is awaited separately.
    EXPECT_TRUE(waitFor([&] {
        QQuickItem *details = screen.findItem(QStringLiteral("NotificationProfileDetailsView"));
        return details && details->isVisible();
    }));
    EXPECT_EQ(backend.count("PUT", "/config/profiles/New%20Profile"), 1);
}

TEST_F(ProfilesListFlows, ExportSavesTheFileAndSaysHowItWent)
{
    backend.on("POST", "/config/profiles/export", FakeAnswer::json(R"({"profiles":["p-day"]})"));
    ASSERT_TRUE(QMetaObject::invokeMethod(item(QStringLiteral("profile_p-day")), "pressAndHold"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("exportProfilesButton")); }));
    ASSERT_TRUE(click(QStringLiteral("exportProfilesButton")));
    // No option of the add button while the export runs.
    EXPECT_TRUE(busy());
    const QString path = files.filePath(QStringLiteral("exported_profiles.json"));
    ASSERT_TRUE(answerFileDialog("exportFileDialog", path));
    EXPECT_TRUE(snackbarSays(QStringLiteral("Notification profile exported successfully")));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file holds the answer's bytes unchanged.
    EXPECT_EQ(saved.readAll(), QByteArray(R"({"profiles":["p-day"]})"));
    // A successful export clears the selection, and with it the action.
    EXPECT_TRUE(waitFor([&] { return !shown(QStringLiteral("exportProfilesButton")); }));

    // From here on the export request fails. No file dialog is answered in this half, as the
    // failure is reported without one.
    backend.on("POST", "/config/profiles/export", FakeAnswer::statusOnly(500));
    ASSERT_TRUE(QMetaObject::invokeMethod(item(QStringLiteral("profile_p-night")), "pressAndHold"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("exportProfilesButton")); }));
    ASSERT_TRUE(click(QStringLiteral("exportProfilesButton")));
    EXPECT_TRUE(snackbarSays(QStringLiteral("Failed to export notification profile")));
    EXPECT_TRUE(waitFor([&] { return !busy(); }));
    // A failed export keeps the selection, so it can be tried again.
    EXPECT_TRUE(shown(QStringLiteral("exportProfilesButton")));
}

// A file of the chosen name is replaced only when the user says so; until
// then it stays as it was, and the selection with it.
TEST_F(ProfilesListFlows, ExportingOverAnExistingFileAsksBeforeReplacingIt)
{
    backend.on("POST", "/config/profiles/export", FakeAnswer::json(R"({"profiles":["p-day"]})"));
    const QString path = files.filePath(QStringLiteral("exported_profiles.json"));
    {
        // The inner scope closes the file, so "kept" is on disk before the export looks at the
        // path.
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
    }
    ASSERT_TRUE(exportUpToTheSaveDialog(QStringLiteral("profile_p-day")));
    EXPECT_TRUE(waitFor([&] { return !shownFileDialogButtons().isEmpty(); }));
    // The order counts too: Save comes before Cancel as the buttons are drawn.
    EXPECT_EQ(shownFileDialogButtons(), QStringList({QStringLiteral("Save"), QStringLiteral("Cancel")}));
    ASSERT_TRUE(answerFileDialog("exportFileDialog", path));
    ASSERT_TRUE(waitFor([&] { return question("replaceFileDialog") != nullptr; }));
    QQuickItem *asked = question("replaceFileDialog");
    EXPECT_EQ(ScreenTester::findVisible(asked, QStringLiteral("questionText"))->property("text").toString(),
              QStringLiteral("A file named exported_profiles.json already exists. Do you want to replace it?"));
    EXPECT_EQ(ScreenTester::findVisible(asked, QStringLiteral("questionSecondButton"))->property("text").toString(),
              QStringLiteral("Replace"));
    // Declines the replacement, which ends the flow with the old content in place.
    ASSERT_TRUE(answerQuestion("questionFirstButton", "replaceFileDialog"));
    EXPECT_TRUE(waitFor([&] { return !busy(); }));
    EXPECT_EQ(contentOf(path), QByteArray("kept"));
    // Declining is neither a success nor a failure, so nothing is announced.
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(shown(QStringLiteral("exportProfilesButton")));

    // The selection has survived, so the second attempt starts at the export button without
    // another long press.
    ASSERT_TRUE(click(QStringLiteral("exportProfilesButton")));
    ASSERT_TRUE(answerFileDialog("exportFileDialog", path));
    ASSERT_TRUE(answerQuestion("questionSecondButton", "replaceFileDialog"));
    EXPECT_TRUE(snackbarSays(QStringLiteral("Notification profile exported successfully")));
    EXPECT_EQ(contentOf(path), QByteArray(R"({"profiles":["p-day"]})"));
}

// The save dialog as a hand uses it: the name typed into its field, in the
// folder shown, is the file written, with the suffix added when it is left
// out; Save is pressed straight after typing.
TEST_F(ProfilesListFlows, TheNameTypedIntoTheSaveDialogIsTheFileWritten)
{
    backend.on("POST", "/config/profiles/export", FakeAnswer::json(R"({"profiles":["p-day"]})"));
    // The folder has to exist before the dialog is sent into it.
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("sub")));
    // Folder and typed name. The first is written as typed.json, the second gets the suffix and
    // becomes no-suffix.json, the third lands in sub/inside.json.
    const QList<std::pair<QString, QString>> cases = {{QString(), QStringLiteral("typed.json")},
                                                      {QString(), QStringLiteral("no-suffix")},
                                                      {QStringLiteral("sub"), QStringLiteral("inside.json")}};
    for (const auto &[folder, typed] : cases) {
        // A successful export clears the selection, so each pass selects the profile again.
        ASSERT_TRUE(exportUpToTheSaveDialog(QStringLiteral("profile_p-day")));
        QObject *dialog = fileDialog("exportFileDialog");
        ASSERT_TRUE(waitFor([&] { return dialog->property("visible").toBool(); }));
        // Where the user went in the dialog.
        const QString into = folder.isEmpty() ? files.path() : files.filePath(folder);
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(into));
        QQuickItem *field = nullptr;
        ASSERT_TRUE(waitFor([&] {
            field = ScreenTester::findVisible(screen.window()->contentItem(), QStringLiteral("fileNameTextField"));
            return field != nullptr;
        }));
        field->forceActiveFocus();
        // Selects and deletes whatever name the field already proposes, so that the typed one is
        // not added to it.
        QTest::keyClick(screen.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(screen.window(), Qt::Key_Backspace);
        screen.typeKeys(field, typed);
        QQuickItem *save = dialogButton(QStringLiteral("Save"));
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(screen.window(), Qt::LeftButton, {},
                          save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint());
        // The expected path repeats the suffix rule: .json is appended unless the typed name
        // already ends with it.
        const QString written =
            QDir(into).filePath(typed.endsWith(QStringLiteral(".json")) ? typed : typed + QStringLiteral(".json"));
        EXPECT_TRUE(snackbarSays(QStringLiteral("Notification profile exported successfully"))) << typed.toStdString();
        EXPECT_EQ(contentOf(written), QByteArray(R"({"profiles":["p-day"]})")) << typed.toStdString();
        // The next pass can start its export only when this one has ended.
        EXPECT_TRUE(waitFor([&] { return !busy(); }));
    }
}

// Qt's own dialog in Spanish: its labels too, which Qt's catalogue lacks.
TEST_F(ProfilesListFlows, TheSaveDialogsLabelsFollowTheLanguage)
{
    const QLocale spanish(QLocale::Spanish);
    // Installed before the export opens the save dialog, whose labels are read below.
    ASSERT_TRUE(LocalizationInitializer::instance().installToolkitTranslations(spanish));
    // Puts English back in its destructor, so it also happens when an ASSERT leaves the test
    // early. The initializer is shared by the whole process, and later tests expect English texts.
    struct EnglishAgain
    {
        ~EnglishAgain() { LocalizationInitializer::instance().installToolkitTranslations(QLocale(QLocale::English)); }
    } englishAgain;
    backend.on("POST", "/config/profiles/export", FakeAnswer::json("{}"));
    ASSERT_TRUE(exportUpToTheSaveDialog(QStringLiteral("profile_p-day")));
    QQuickItem *field = nullptr;
    ASSERT_TRUE(waitFor([&] {
        field = ScreenTester::findVisible(screen.window()->contentItem(), QStringLiteral("fileNameTextField"));
        return field != nullptr;
    }));
    QStringList labels;
    // The labels are found as siblings of the name field. Hidden ones are skipped, and the order
    // of the children is the order compared.
    for (QQuickItem *sibling : field->parentItem()->childItems()) {
        if (sibling->isVisible() && sibling->inherits("QQuickLabel"))
            labels << sibling->property("text").toString();
    }
    EXPECT_EQ(labels, QStringList({QStringLiteral("Nombre de archivo"), QStringLiteral("Filtro")}));
    // Cancels, so that the export does not remain open when the fixture closes the window.
    ASSERT_TRUE(answerFileDialog("exportFileDialog", QString()));
}

// The selection an export clears is drawn cleared: no row stays tinted, and
// a tap opens the profile, as it does with nothing selected.
TEST_F(ProfilesListFlows, AfterAnExportNoRowIsTintedAndATapOpensTheProfile)
{
    backend.on("POST", "/config/profiles/export", FakeAnswer::json("{}"));
    backend.on("GET", "/config/profiles/p-day", FakeAnswer::json(testsupport::profileSettingsAnswer("p-day")));
    // The colour of an unselected row, taken before the long press, is the reference for the
    // checks below.
    const QColor plain = rowColour(QStringLiteral("profile_p-day"));
    ASSERT_TRUE(plain.isValid());
    ASSERT_TRUE(exportUpToTheSaveDialog(QStringLiteral("profile_p-day")));
    // Shows that selecting does change the colour; without that, the later comparison would hold
    // even if nothing were ever cleared.
    ASSERT_NE(rowColour(QStringLiteral("profile_p-day")), plain) << "a selected row is tinted";
    ASSERT_TRUE(answerFileDialog("exportFileDialog", files.filePath(QStringLiteral("out.json"))));
    ASSERT_TRUE(snackbarSays(QStringLiteral("Notification profile exported successfully")));
    ASSERT_TRUE(waitFor([&] { return !shown(QStringLiteral("exportProfilesButton")); }));
    EXPECT_TRUE(waitFor([&] { return rowColour(QStringLiteral("profile_p-day")) == plain; }));
    // The row that was not selected must not have picked up a tint either.
    EXPECT_EQ(rowColour(QStringLiteral("profile_p-night")), plain);

    QQuickItem *row = item(QStringLiteral("profile_p-day"));
    // A real click at the row's centre, so the tap passes through the same input handling as a
    // user's.
    QTest::mouseClick(screen.window(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    EXPECT_TRUE(waitFor([&] {
        return NavigationMgr::instance().router().location() == QStringLiteral("/config/notificationprofiles/p-day");
    }));
}

TEST_F(ProfilesListFlows, TheAddButtonOffersNothingWhileAnExportRuns)
{
    backend.on("POST", "/config/profiles/export", FakeAnswer::json("{}"));
    ASSERT_TRUE(QMetaObject::invokeMethod(item(QStringLiteral("profile_p-day")), "pressAndHold"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("exportProfilesButton")); }));
    ASSERT_TRUE(click(QStringLiteral("exportProfilesButton")));
    QObject *saveDialog = fileDialog("exportFileDialog");
    ASSERT_TRUE(waitFor([&] { return saveDialog->property("visible").toBool(); }));
    // The save dialog is still open: the add button neither opens nor imports.
    ASSERT_TRUE(QMetaObject::invokeMethod(item(QStringLiteral("addNotificationProfileFAB")), "clicked"));
    EXPECT_FALSE(shown(QStringLiteral("importNotificationProfilesOption")));
    // The empty path cancels the save dialog and so ends the export.
    ASSERT_TRUE(answerFileDialog("exportFileDialog", QString()));
    EXPECT_TRUE(waitFor([&] { return !busy(); }));
    // Checked once the export is over, so a press made during it must not be carried out
    // afterwards.
    EXPECT_FALSE(fileDialog("importFileDialog")->property("visible").toBool());
}

TEST_F(ProfilesListFlows, AConflictAsksOnceAndASecondConflictFails)
{
    // The same answer goes to both attempts, so the one that asks to overwrite meets a conflict as
    // well.
    backend.on("PUT", "/config/profiles/import", FakeAnswer::statusOnly(409));
    ASSERT_TRUE(chooseOption(QStringLiteral("importNotificationProfilesOption")));
    ASSERT_TRUE(answerFileDialog("importFileDialog", importFile("[{\"name\":\"Day shift\"}]")));
    // Agrees to overwrite, which sends the second request.
    ASSERT_TRUE(answerQuestion("questionSecondButton"));
    EXPECT_TRUE(snackbarSays(QStringLiteral("Failed to import notification profile")));
    EXPECT_TRUE(waitFor([&] { return !busy(); }));
    // The second conflict ends in the failure message and does not raise the question again.
    EXPECT_EQ(question(), nullptr);
    const QList<FakeRequest> sent = backend.requestsTo("PUT", "/config/profiles/import");
    ASSERT_EQ(sent.size(), 2);
    // The file travels as a string inside data, its quotes escaped, not as nested JSON. Only
    // overwrite differs between the two: false at first, true after the user agreed.
    EXPECT_EQ(sent[0].body, QByteArray(R"({"data":"[{\"name\":\"Day shift\"}]","overwrite":false})"));
    EXPECT_EQ(sent[1].body, QByteArray(R"({"data":"[{\"name\":\"Day shift\"}]","overwrite":true})"));
}

TEST_F(ProfilesListFlows, CancelInTheConflictQuestionSendsNothingMore)
{
    backend.on("PUT", "/config/profiles/import", FakeAnswer::statusOnly(409));
    ASSERT_TRUE(chooseOption(QStringLiteral("importNotificationProfilesOption")));
    // An empty list is enough, as the conflict comes from the fixed answer and not from the
    // content.
    ASSERT_TRUE(answerFileDialog("importFileDialog", importFile("[]")));
    ASSERT_TRUE(answerQuestion("questionFirstButton"));
    EXPECT_TRUE(waitFor([&] { return !busy(); }));
    EXPECT_EQ(question(), nullptr);
    // The one request is the first attempt, the one that met the conflict.
    EXPECT_EQ(backend.count("PUT", "/config/profiles/import"), 1);
    // Cancelling is the user's own choice, so no message is shown for it.
    EXPECT_FALSE(screen.findItem(QStringLiteral("snackbar"))->isVisible());
}

} // namespace
