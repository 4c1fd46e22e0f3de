/*
 * Walks the running program through a scripted list of screens and saves a PNG of each, when the
 * environment asks for it. The start call launches one coroutine on the event loop; it waits for
 * an exposed window, sets the theme, then takes the steps in file order. Each step goes to a
 * location, performs its actions one after another and grabs the window at the chosen sizes. A
 * failed action or save is reported and remembered while the run goes on, and the program finally
 * leaves through ProgramExit with status 0 or 1.
 */
#include "startup/ScreenshotMode.h"

#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "startup/ProgramExit.h"
#include "app/theme/ThemeModeProvider.h"
#include "core/ServiceLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTextStream>
#include <QCoroTask>
#include <QCoroTimer>
#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

// How long a screen gets to settle (page transitions, first answers) before
// its picture is taken.
constexpr auto kSettle = 900ms;

// A window size to photograph; the name ends up in the picture's file name and is what a "size:"
// action selects by.
struct Size
{
    QString name;
    QSize size;
};

void say(const QString &text)
{
    std::fprintf(stderr, "screenshots: %s\n", qPrintable(text));
}

QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Reads entries such as "wide=1280x800 small=400x700", separated by spaces. Malformed entries are
// reported and skipped.
QList<Size> sizes()
{
    QList<Size> out;
    static const QRegularExpression pattern(QStringLiteral("^([\\w-]+)=(\\d+)x(\\d+)$"));
    for (const QString &part : env("KORIMBA_SCREENSHOT_SIZES").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto m = pattern.match(part);
        if (m.hasMatch())
            out.push_back({m.captured(1), QSize(m.captured(2).toInt(), m.captured(3).toInt())});
        else
            say(QStringLiteral("ignored size ") + part);
    }
    // The list must not be empty: run() takes its first entry as the starting size of each step.
    if (out.isEmpty())
        out.push_back({QStringLiteral("wide"), QSize(1280, 800)});
    return out;
}

// One step per line, trimmed; blank lines and lines starting with # are dropped. An unreadable
// file gives no steps, so the run ends without pictures.
QStringList steps()
{
    QFile file(env("KORIMBA_SCREENSHOT_STEPS"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        say(QStringLiteral("cannot read the steps file ") + file.fileName());
        return {};
    }
    QStringList out;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            out << line;
    }
    return out;
}

// The first shown item of that name, by the visual tree (the pages of a stack
// are not QObject children of the window). Pages left below the current one
// are hidden, so their items of the same name do not count.
QQuickItem *findShown(QQuickItem *item, const QString &name)
{
    // A hidden item ends the search of its whole subtree.
    if (!item || !item->isVisible())
        return nullptr;
    // An item without area cannot be clicked or seen, so it does not match, but its children are
    // still searched.
    if (item->objectName() == name && item->width() > 0 && item->height() > 0)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findShown(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *findShown(QQuickWindow *window, const QString &name)
{
    return findShown(window->contentItem(), name);
}

// Clicks the item's centre: an unscaled 100x40 item at scene position (20, 10) is hit at (70, 30).
void click(QQuickWindow *window, QQuickItem *item)
{
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    // The buttons argument is the state after the event, hence the left button for the press and
    // none for the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

void key(QQuickWindow *window, int code, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QCoreApplication::sendEvent(window, &release);
}

QString location()
{
    return NavigationMgr::instance().router().location();
}

// Performs one "kind:argument" action and tells whether it succeeded; an unknown kind or a missing
// item gives false.
QCoro::Task<bool> runAction(QQuickWindow *window, const QString &action)
{
    const QString kind = action.section(QLatin1Char(':'), 0, 0);
    // Takes everything after the first colon, so the argument may contain colons itself.
    const QString arg = action.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("wait")) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(arg.toInt()));
        co_return true;
    }
    if (kind == QLatin1String("close")) {
        window->close();
        co_return true;
    }
    if (kind == QLatin1String("until")) {
        // Polls for up to 150 x 100 ms, about 15 seconds, and stops as soon as the location starts
        // with the argument.
        for (int i = 0; i < 150 && !location().startsWith(arg); ++i)
            co_await QCoro::sleepFor(100ms);
        co_return location().startsWith(arg);
    }
    // Only reports, so an item that is not shown does not fail the step.
    if (kind == QLatin1String("say")) {
        const QQuickItem *item = findShown(window, arg);
        say(item ? arg + QStringLiteral(" shows: ") + item->property("text").toString()
                 : arg + QStringLiteral(" is not shown"));
        co_return true;
    }
    if (kind == QLatin1String("key")) {
        // Only the first chord is sent: "key:Ctrl+S" presses S with Control.
        const QKeyCombination combination = QKeySequence::fromString(arg)[0];
        key(window, combination.key(), combination.keyboardModifiers());
        co_return true;
    }
    if (kind == QLatin1String("type") || kind == QLatin1String("click") || kind == QLatin1String("hover")) {
        // "type:user=a=b" types "a=b" into the item "user": the name ends at the first equals
        // sign. Steps are split at spaces, so the text cannot contain one.
        const QString name = kind == QLatin1String("type") ? arg.section(QLatin1Char('='), 0, 0) : arg;
        QQuickItem *item = findShown(window, name);
        if (!item)
            co_return false;
        if (kind == QLatin1String("hover")) {
            const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QMouseEvent move(QEvent::MouseMove, at, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(window, &move);
        } else if (kind == QLatin1String("click")) {
            click(window, item);
        } else {
            // Key events are sent to the window, which passes them to the item with active focus,
            // so focus must come first.
            item->forceActiveFocus(Qt::MouseFocusReason);
            QMetaObject::invokeMethod(item, "selectAll");  // typed text replaces what was there
            for (const QChar c : arg.section(QLatin1Char('='), 1))
                key(window, 0, Qt::NoModifier, QString(c));
        }
        co_return true;
    }
    co_return false;
}

// The engine is held weakly because it may be destroyed while the coroutine sleeps.
QCoro::Task<> run(QPointer<QQmlApplicationEngine> engine)
{
    QQuickWindow *window = nullptr;
    // Waits up to about 30 seconds for both the navigation service and an exposed root window.
    for (int i = 0; i < 300 && !window; ++i) {
        co_await QCoro::sleepFor(100ms);
        if (!engine || !ServiceLocator::isRegistered<NavigationMgr>())
            continue;
        for (QObject *root : engine->rootObjects()) {
            if (auto *w = qobject_cast<QQuickWindow *>(root); w && w->isExposed())
                window = w;
        }
    }
    if (!window) {
        say(QStringLiteral("no window to take pictures of"));
        ProgramExit::instance().quit(1);
        co_return;
    }

    ThemeModeProvider::instance().setThemeMode(env("KORIMBA_SCREENSHOT_THEME") == QLatin1String("dark")
                                                   ? ThemeModeProvider::ThemeMode::Dark
                                                   : ThemeModeProvider::ThemeMode::Light);
    const QDir folder(env("KORIMBA_SCREENSHOTS"));
    QDir().mkpath(folder.path());
    const QString tag = env("KORIMBA_SCREENSHOT_TAG");
    const QList<Size> windowSizes = sizes();
    bool failed = false;

    // A step reads "name location actions...", for example "home /home click:menu size:wide". The
    // location "." stays where the program is, and the name "-" performs the step without
    // pictures.
    for (const QString &step : steps()) {
        const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2)
            continue;
        // Undoes any size the previous step left behind, before the new screen is laid out.
        window->resize(windowSizes.first().size);
        if (words[1] != QLatin1String("."))
            NavigationMgr::instance().router().go(QUrl(words[1]));
        co_await QCoro::sleepFor(kSettle);
        QList<Size> stepSizes = windowSizes;
        for (const QString &action : words.mid(2)) {
            // Narrows this step's pictures: "size:800x600" replaces the list with that one size,
            // while a name keeps only the matching entries. An unknown name leaves none, so the
            // step takes no picture. Resizing at once lets later actions work at that size.
            if (action.startsWith(QLatin1String("size:"))) {
                const QString wanted = action.mid(5);
                static const QRegularExpression bySize(QStringLiteral("^(\\d+)x(\\d+)$"));
                if (const auto m = bySize.match(wanted); m.hasMatch())
                    stepSizes = {{wanted, QSize(m.captured(1).toInt(), m.captured(2).toInt())}};
                else
                    stepSizes.removeIf([&](const Size &s) { return s.name != wanted; });
                if (!stepSizes.isEmpty()) {
                    window->resize(stepSizes.first().size);
                    co_await QCoro::sleepFor(kSettle);
                }
                continue;
            }
            if (!co_await runAction(window, action)) {
                say(QStringLiteral("%1: %2 failed (at %3)").arg(words[0], action, location()));
                failed = true;
            }
        }
        if (words[0] == QLatin1String("-"))
            continue;
        for (const Size &size : stepSizes) {
            window->resize(size.size);
            co_await QCoro::sleepFor(kSettle);
            // The filter drops empty parts: "home", no tag and "wide" give "home-wide", and with
            // the tag "de" it is "home-de-wide".
            const QString name = QStringList{words[0], tag, size.name}.filter(QRegularExpression(QStringLiteral("."))).join(QLatin1Char('-'));
            const QString path = folder.filePath(name + QStringLiteral(".png"));
            if (!window->grabWindow().save(path)) {
                say(QStringLiteral("cannot write ") + path);
                failed = true;
            }
        }
    }
    ProgramExit::instance().quit(failed ? 1 : 0);
}

} // namespace

bool ScreenshotMode::enabled()
{
    return !qEnvironmentVariableIsEmpty("KORIMBA_SCREENSHOTS");
}

// May be called before the window exists, since run() polls for it. The coroutine runs to its
// first sleep, then control returns here and the event loop carries it on.
void ScreenshotMode::start(QQmlApplicationEngine &engine)
{
    if (!enabled())
        return;
    say(QStringLiteral("taking pictures into ") + env("KORIMBA_SCREENSHOTS"));
    run(QPointer<QQmlApplicationEngine>(&engine));
}
