/*
 * Runs the real program on a private X server and session bus and checks which roles and names a
 * screen reader would get. SetUp starts the X server and the bus first, because the accessibility
 * launcher needs the address of both; the sandbox server comes last. The same display and bus
 * address then go to the program and to the Python reader, which is how the reader finds the
 * program's tree. That tree fills while the program runs, so the tests read it again and again
 * until the wanted lines are there.
 */
#include "SandboxServer.h"
#include "support/ProgramProcess.h"
#include "support/WaitFor.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

using testsupport::waitFor;

namespace {

// Prints the role and name of every control and alert of the program's
// windows, as a screen reader finds them over AT-SPI: one "role<TAB>name"
// line each.
const char *const readTree = R"py(
import sys, pyatspi
CONTROLS = {"push button", "toggle button", "check box", "radio button", "text", "password text",
            "combo box", "slider", "spin button", "page tab", "menu item", "link", "alert"}
def walk(node, depth=0):
    if node is None or depth > 60:
        return
    try:
        role = node.getRoleName()
        states = node.getState()
    except Exception:
        return
    if role in CONTROLS and states.contains(pyatspi.STATE_SHOWING):
        print(role + "\t" + (node.name or ""))
        if role == "password text":
            try:
                print("hidden text\t[" + node.queryText().getText(0, -1) + "]")
            except Exception:
                pass
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1)
desktop = pyatspi.Registry.getDesktop(0)
for app in desktop:
    if app is not None and app.get_process_id() == int(sys.argv[1]):
        walk(app)
)py";

// The two folders come first because helpers such as at-spi-bus-launcher are installed outside
// PATH. An empty result means the tool was found nowhere, which SetUp reports as missing.
QString tool(const QString &name)
{
    for (const QString &dir : {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/at-spi2-core")}) {
        const QString path = dir + QLatin1Char('/') + name;
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QStandardPaths::findExecutable(name);
}

// The program in an X server of its own (Xvfb) with the accessibility bus
// of a private session bus, read by pyatspi as Orca would.
class AccessibilityTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed path, because the distribution's pyatspi package serves the system's Python;
        // another python3 earlier on PATH may not see it.
        const QString python = QStringLiteral("/usr/bin/python3");
        // execute() gives the exit code, or a negative number when Python cannot start, so a
        // missing Python also counts as missing pyatspi.
        const bool havePyatspi = QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")}) == 0;
        // Each entry is the name of a missing tool, or empty when the tool is there; the first
        // missing one ends the set-up.
        for (const QString &missing : {tool(QStringLiteral("Xvfb")).isEmpty() ? QStringLiteral("Xvfb") : QString(),
                                       tool(QStringLiteral("dbus-daemon")).isEmpty() ? QStringLiteral("dbus-daemon") : QString(),
                                       tool(QStringLiteral("at-spi-bus-launcher")).isEmpty() ? QStringLiteral("at-spi-bus-launcher") : QString(),
                                       havePyatspi ? QString() : QStringLiteral("python3-pyatspi")}) {
            if (missing.isEmpty())
                continue;
            // With the variable at 1 a missing tool fails the test, so a run that must cover
            // accessibility cannot pass by skipping it.
            if (qEnvironmentVariableIntValue("KORIMBA_REQUIRE_ACCESSIBILITY") == 1)
                FAIL() << missing.toStdString() << " is missing";
            GTEST_SKIP() << missing.toStdString() << " is missing (scripts/setup installs it)";
        }

        // With -displayfd 1 the server picks a free display number itself and prints it on its
        // standard output once it is ready, so no number has to be agreed on beforehand.
        xserver.start(tool(QStringLiteral("Xvfb")), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                     QStringLiteral("-screen"), QStringLiteral("0"),
                                                     QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                                     QStringLiteral("tcp")});
        ASSERT_TRUE(xserver.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return xserver.canReadLine(); }, 10000));
        // The server prints the bare number: "99" and a newline become ":99".
        display = QLatin1Char(':') + QString::fromUtf8(xserver.readLine()).trimmed();

        // --nofork keeps the daemon a child of this process, so TearDown can end it; its address
        // arrives as a line on standard output.
        bus.start(tool(QStringLiteral("dbus-daemon")),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return bus.canReadLine(); }, 10000));
        busAddress = QString::fromUtf8(bus.readLine()).trimmed();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        env.insert(QStringLiteral("DISPLAY"), display);
        // Only the launcher gets this environment; the test's own process keeps its display and
        // bus.
        launcher.setProcessEnvironment(env);
        launcher.start(tool(QStringLiteral("at-spi-bus-launcher")), {QStringLiteral("--launch-immediately")});
        ASSERT_TRUE(launcher.waitForStarted(5000));

        QString sandboxError;
        sandbox = testsupport::startSandboxForProgram(&sandboxError);
        ASSERT_TRUE(sandbox) << sandboxError.toStdString();
    }
    void TearDown() override
    {
        // The program goes before the servers it is connected to, and those go in the reverse
        // order of their start.
        program.stop();
        for (QProcess *p : {&launcher, &bus, &xserver}) {
            // TearDown also runs after a skipped or failed SetUp, when some of these were never
            // started.
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
            }
        }
    }

    // The program on the X server, its accessibility on the private bus.
    void startProgram(testsupport::ProgramProcess::Options options)
    {
        options.bus = busAddress;
        // Kept so that a failed wait can print what the program wrote.
        options.output = testsupport::ProgramProcess::Output::kept;
        options.extra.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        options.extra.insert(QStringLiteral("DISPLAY"), display);
        // Qt otherwise builds its accessibility tree only when the bus reports that assistive
        // technology is in use.
        options.extra.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        ASSERT_TRUE(program.start(*sandbox, options));
    }
    // Waits until every line of `wanted` is among the controls; the controls last read.
    QStringList waitForControls(const QStringList &wanted)
    {
        QStringList found;
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // The caller gets the last reading even after a timeout.
        EXPECT_TRUE(waitFor(
            [&] {
                found = controls();
                // Compares whole lines, so role and name must both match: "text\tPassword" does
                // not satisfy "password text\tPassword".
                return std::all_of(wanted.begin(), wanted.end(), [&](const QString &w) { return found.contains(w); });
            },
            30000))
            << "wanted " << wanted.join(QLatin1Char('|')).toStdString() << "\nfound "
            << found.join(QLatin1Char('|')).toStdString() << "\n"
            << program.output().toStdString();
        return found;
    }

    // The controls the program's window shows now, over AT-SPI.
    QStringList controls()
    {
        QProcess reader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        env.insert(QStringLiteral("DISPLAY"), display);
        reader.setProcessEnvironment(env);
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromUtf8(readTree), QString::number(program.pid())});
        // The message stands in for a control line: it matches nothing wanted and shows up in the
        // failure text.
        if (!reader.waitForFinished(30000))
            return {QStringLiteral("pyatspi did not finish")};
        // Drops the empty piece after the last newline. A control without a name is still kept, as
        // its line holds the role and a tab.
        return QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QProcess xserver;
    QProcess bus;
    QProcess launcher;
    QString display;
    QString busAddress;
    std::unique_ptr<SandboxServer> sandbox;
    testsupport::ProgramProcess program;
};

TEST_F(AccessibilityTree, TheControlsReachTheScreenReaderWithTheirNames)
{
    // A failed ASSERT inside a helper leaves only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(startProgram({}));
    ASSERT_TRUE(program.waitUntilSignedIn()) << "not signed in: " << program.output().toStdString();

    // The home screen: the shell's destinations by their labels, and no control without a name.
    QStringList found;
    const QStringList wanted = {QStringLiteral("push button\tHome"), QStringLiteral("push button\tNotifications"),
                                QStringLiteral("push button\tProfile")};
    EXPECT_TRUE(waitFor([&] {
        found = controls();
        return std::all_of(wanted.begin(), wanted.end(), [&](const QString &w) { return found.contains(w); });
    }, 20000)) << found.join(QLatin1Char('|')).toStdString();
    // Judges the last reading, the one in which all three destinations were found if the wait
    // succeeded.
    for (const QString &line : found)
        EXPECT_FALSE(line.endsWith(QLatin1Char('\t'))) << "a control without a name: " << line.toStdString();
}

// A field whose text is hidden is a "password text" to a screen reader, and
// keeps its name as such; a refused sign-in is an alert, which a screen
// reader announces as it shows.
TEST_F(AccessibilityTree, ThePasswordFieldIsNamedWhileHiddenAndALoginErrorIsAnAlert)
{
    testsupport::ProgramProcess::Options options;
    options.signIn = false;
    // The second step waits 86400000 ms, which is 24 hours: the program ends after its last step,
    // and the refused sign-in must stay on the screen while it is read. TearDown stops the program
    // long before.
    options.then =
        QStringLiteral("-  /login  type:usernameField=demo.nurse  type:passwordField=wrong  click:loginButton\n"
                       "-  .  wait:86400000\n");
    ASSERT_NO_FATAL_FAILURE(startProgram(options));
    const QStringList found =
        waitForControls({QStringLiteral("text\tUsername"), QStringLiteral("password text\tPassword"),
                         QStringLiteral("alert\tUsername or password is incorrect")});
    // The reader's extra "hidden text" lines end in "]", even for an empty field, so they never
    // count as nameless.
    for (const QString &line : found)
        EXPECT_FALSE(line.endsWith(QLatin1Char('\t'))) << "a control without a name: " << line.toStdString();
    // What the field gives as its text is what it shows: the password never.
    EXPECT_FALSE(found.join(QLatin1Char('|')).contains(QStringLiteral("wrong")))
        << found.join(QLatin1Char('|')).toStdString();
}

TEST_F(AccessibilityTree, TheRoomsHiddenSsnFieldIsNamed)
{
    testsupport::ProgramProcess::Options options;
    // Spaces separate the parts of a step, so the one in the room's name is written as %20.
    options.then = QStringLiteral("-  /room/room-301?roomName=Room%20301\n-  .  wait:86400000\n");
    ASSERT_NO_FATAL_FAILURE(startProgram(options));
    ASSERT_TRUE(program.waitUntilSignedIn()) << "not signed in: " << program.output().toStdString();
    // Both fields are on one screen: the shown one must read as "text" and the hidden one as
    // "password text".
    const QStringList found = waitForControls({QStringLiteral("text\tMRN"), QStringLiteral("password text\tSSN")});
    for (const QString &line : found)
        EXPECT_FALSE(line.endsWith(QLatin1Char('\t'))) << "a control without a name: " << line.toStdString();
}

} // namespace
