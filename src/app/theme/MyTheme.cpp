/*
 * Keeps one shared set of colours in step with the theme mode and the platform palette, and
 * supplies fonts, colour helpers and ripple hiding to the user interface. The constructor loads
 * the fonts, builds the schemes and the fade, then subscribes to both sources of change, which
 * meet in update(). That method decides between light and dark, saves the colours now shown and
 * starts the fade, whose ticks write blends into _colors. settle() ends a running fade and writes
 * the final colours directly. Users can keep the _colors pointer, because its contents change and
 * the object does not.
 */
#include "app/theme/MyTheme.h"

#include "app/logging/LogMgr.h"
#include "app/theme/ThemeModeProvider.h"
#include "core/ColorUtils.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"

#include <QDirIterator>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {

// Hides the style's ripples in a tree of items and in what is added to it
// later: list rows, loaded pages, popups as they open, Qt's own dialogs.
// Each item is walked once; its connection marks it as seen.
class RippleHider : public QObject
{
public:
    static inline const QString name = QStringLiteral("rippleHider");

    explicit RippleHider(QQuickItem *root) : QObject(root) { setObjectName(name); }

    void watch(QQuickItem *item)
    {
        // connect() fails for a pair already connected, so an item met again ends the walk here,
        // subtree included. Qt::UniqueConnection needs a member function; a lambda would lose this
        // check.
        if (!connect(item, &QQuickItem::childrenChanged, this, &RippleHider::_childrenChanged, Qt::UniqueConnection))
            return;
        // A prefix is compared because a type that QML extends gets a suffix on its class name.
        if (QByteArrayView(item->metaObject()->className()).startsWith("QQuickMaterialRipple"))
            item->setVisible(false);
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            watch(child);
    }

private:
    // The signal does not say which child came or went, so all children of the sender are offered
    // to watch() again; those already seen return at once.
    void _childrenChanged()
    {
        if (auto *item = qobject_cast<QQuickItem *>(sender())) {
            const QList<QQuickItem *> children = item->childItems();
            for (QQuickItem *child : children)
                watch(child);
        }
    }
};

// Watches the application for a change of the platform palette.
class PaletteWatch : public QObject
{
public:
    PaletteWatch(QObject *parent, std::function<void()> onChange) : QObject(parent), _onChange(std::move(onChange))
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    // A filter on the application sees events of other objects too, so the first test limits the
    // callback to the application's own event. Returning false lets the event travel on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
            _onChange();
        return false;
    }

private:
    std::function<void()> _onChange;
};

// Asks for installed families as well as bundled ones, so an installed copy still serves when the
// bundled file failed to load.
QString familyOrSystem(const QString &family)
{
    if (QFontDatabase::families().contains(family))
        return family;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

MyTheme &MyTheme::instance()
{
    // The constructor is private and std::make_shared could not reach it, so the lambda calls new
    // itself.
    return ServiceLocator::processWide<MyTheme>([] { return std::shared_ptr<MyTheme>(new MyTheme()); });
}

MyTheme *MyTheme::create(QQmlEngine *, QJSEngine *)
{
    MyTheme *t = &instance();
    // Without this the engine would take the singleton as its own and delete it, while C++ callers
    // still use instance().
    QQmlEngine::setObjectOwnership(t, QQmlEngine::CppOwnership);
    return t;
}

QStringList MyTheme::loadFonts()
{
    static const QStringList loaded = [] {
        QStringList families;
        QDirIterator it(QStringLiteral(":/assets/font"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf"),
                                                          QStringLiteral("*.woff"), QStringLiteral("*.woff2")},
                        QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0) {
                LogMgr::instance().log(QStringLiteral("MyTheme >> Font {font} could not be loaded"), {path},
                                       AppLogLevel::warning);
                continue;
            }
            for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
                // Several files, such as the weights of one typeface, can report the same family;
                // it is listed once.
                if (!families.contains(family))
                    families.append(family);
            }
        }
        // A file can load and yet register a different family name, so the expected names are
        // checked apart from the load errors above.
        for (const QString &family : {displayFontFamily, bodyFontFamily, iconFontFamily}) {
            if (!families.contains(family))
                LogMgr::instance().log(QStringLiteral("MyTheme >> Font family {family} is not available; the system font serves"),
                                       {family}, AppLogLevel::warning);
        }
        return families;
    }();
    return loaded;
}

bool MyTheme::shadows()
{
    // The software scene graph is asked for by name (the environment or the
    // start-up choice); the graphics API reports the RHI's even then.
    return shadowsFor(QQuickWindow::sceneGraphBackend(), qEnvironmentVariable("QT_QUICK_BACKEND"))
           && QQuickWindow::graphicsApi() != QSGRendererInterface::Software;
}

// A window stands for its content item; null or another kind of object gives no item and is
// ignored. The hider is a child of the item and dies with it, and finding one there makes a
// repeated call harmless.
void MyTheme::hideRipplesWithoutShadows(QObject *itemOrWindow)
{
    auto *window = qobject_cast<QQuickWindow *>(itemOrWindow);
    QQuickItem *item = window ? window->contentItem() : qobject_cast<QQuickItem *>(itemOrWindow);
    if (!item || shadows() || item->findChild<QObject *>(RippleHider::name, Qt::FindDirectChildrenOnly))
        return;
    (new RippleHider(item))->watch(item);
}

bool MyTheme::shadowsFor(const QString &sceneGraphBackend, const QString &quickBackendVariable)
{
    // With an empty backend and the variable "Software" the result is false; with "rhi" and
    // "software" the backend wins and the result is true.
    const QString &backend = sceneGraphBackend.isEmpty() ? quickBackendVariable : sceneGraphBackend;
    return backend.compare(QStringLiteral("software"), Qt::CaseInsensitive) != 0;
}

bool MyTheme::isSystemDark()
{
    // Text of lightness 230 on a window of 40 counts as dark; equal values count as light.
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness();
}

// _colors starts as a copy of the light colours and _isDark starts false, so the two agree before
// the first update().
MyTheme::MyTheme()
    : _light(new ColorScheme(ColorScheme::lightColors(), false, this)),
      _dark(new ColorScheme(ColorScheme::darkColors(), true, this)),
      _login(new ColorScheme(ColorScheme::loginColors(), false, this)),
      _colors(new ColorScheme(ColorScheme::lightColors(), false, this))
{
    const QStringList loaded = loadFonts();
    _displayFamily = familyOrSystem(displayFontFamily);
    _bodyFamily = familyOrSystem(bodyFontFamily);
    // Only the bundled icon font counts. The family stays empty otherwise, since a text font has
    // no icons to put in its place.
    _iconFamily = loaded.contains(iconFontFamily) ? iconFontFamily : QString();

    _fade = new QVariantAnimation(QCoreApplication::instance());
    _fade->setDuration(themeAnimationMs);
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    _fade->setEasingCurve(QEasingCurve::Linear);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        const ColorScheme::Colors &to = (_isDark ? _dark : _light)->colors();
        ColorScheme::Colors mixed;
        for (std::size_t i = 0; i < mixed.size(); ++i) {
            const QColor &a = _from[i];
            const QColor &b = to[i];
            // Each channel moves in a straight line: red from 0.2 to 0.8 at t = 0.25 gives 0.2 +
            // 0.6 * 0.25 = 0.35.
            mixed[i] = QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                                        float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                        float(a.blueF() + (b.blueF() - a.blueF()) * t),
                                        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
        }
        // The last tick writes the scheme's own colours, so no rounding from the blend remains.
        // The dark flag already has its new value from the first tick.
        _colors->set(t >= 1.0 ? to : mixed, _isDark);
    });

    ThemeModeProvider::instance().themeMode.addListener(this, [this] { update(); });
    new PaletteWatch(this, [this] { update(); });
    // On a dark start update() begins a fade from light; settle() then jumps to its end, so the
    // program does not open with a fade.
    update();
    settle();
}

QVariantList MyTheme::codeAlertsIconColors()
{
    QVariantList colors;
    // QColor(QRgb) ignores the alpha byte, so these values come out opaque.
    for (const QRgb rgb : {0x9E9E9E, 0x2196F3, 0xFFEB3B, 0xF44336, 0x000000, 0x795548, 0x4CAF50, 0xFF9800, 0xE91E63})
        colors.append(QColor(rgb));
    return colors;
}

QColor MyTheme::readable(const QColor &color, const QColor &background)
{
    return ColorUtils::readableOn(color, background);
}

QColor MyTheme::readableThrough(const QColor &color, const QColor &background, double opacity, const QColor &behind)
{
    return ColorUtils::readableOn(color, background, 4.5, opacity, behind);
}

void MyTheme::update()
{
    const auto mode = ThemeModeProvider::instance().themeMode.value();
    const bool dark = mode == ThemeModeProvider::ThemeMode::Dark
                      || (mode == ThemeModeProvider::ThemeMode::System && isSystemDark());
    // Going from System to Dark on a dark platform changes nothing visible, so neither a fade nor
    // a signal follows.
    if (dark == _isDark)
        return;
    _isDark = dark;
    // Taken from what is shown, not from the old scheme: a switch in the middle of a fade goes on
    // from the blended colours without a jump.
    _from = _colors->colors();
    if (_fade) {
        // start() does nothing on a running animation, so a fade under way must be stopped first
        // to begin again at zero.
        _fade->stop();
        _fade->start();
    } else {
        settle();
    }
    // Sent when the fade starts, so isDark is ahead of the colours until the fade ends.
    emit isDarkChanged();
}

void MyTheme::settle()
{
    // A fade left running would overwrite the final colours at its next tick.
    if (_fade)
        _fade->stop();
    _colors->set((_isDark ? _dark : _light)->colors(), _isDark);
}

QFont MyTheme::display(int pixelSize, qreal spacing, QFont::Weight weight) const
{
    QFont f(_displayFamily);
    f.setPixelSize(pixelSize);
    // Set explicitly: controls inherit it over Material's upper-case button labels.
    f.setCapitalization(QFont::MixedCase);
    f.setWeight(weight);
    // Absolute spacing is in pixels: titleMedium() adds 0.15 pixel between letters of 16 pixels,
    // where percentage spacing would scale with the glyphs.
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

// Built like display() but from the other family; a setting changed in one does not reach the
// other.
QFont MyTheme::body(int pixelSize, qreal spacing, QFont::Weight weight) const
{
    QFont f(_bodyFamily);
    f.setPixelSize(pixelSize);
    // Set explicitly: controls inherit it over Material's upper-case button labels.
    f.setCapitalization(QFont::MixedCase);
    f.setWeight(weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}
