#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include "app/theme/ColorScheme.h"


class QQmlEngine;
class QJSEngine;

// The looks of the application: the colour roles of the light and dark
// schemes and of the login screen's own light scheme, the current scheme
// (following the theme mode and, in system mode, the platform; changes fade
// over 200 ms), and the text theme: display,
// headline and title styles in "Hind Vadodara", body and label styles in
// "Yantramanav", each falling back to the system sans when its font could not
// be loaded. Also the Material icon font, for icons by name.
class MyTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("app/theme/ColorScheme.h")
    Q_PROPERTY(ColorScheme *light READ light CONSTANT)
    Q_PROPERTY(ColorScheme *dark READ dark CONSTANT)
    Q_PROPERTY(ColorScheme *login READ login CONSTANT)
    Q_PROPERTY(ColorScheme *colors READ colors CONSTANT)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(QString displayFamily READ displayFamily CONSTANT)
    Q_PROPERTY(QString bodyFamily READ bodyFamily CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
    Q_PROPERTY(int animationDuration READ animationDuration CONSTANT)
    Q_PROPERTY(bool shadows READ shadows CONSTANT)
    Q_PROPERTY(QVariantList codeAlertsIconColors READ codeAlertsIconColors CONSTANT)
    Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)
    Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT)
    Q_PROPERTY(QFont displaySmall READ displaySmall CONSTANT)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge CONSTANT)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(QFont labelMedium READ labelMedium CONSTANT)
    Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)
public:
    static constexpr int themeAnimationMs = 200;
    static inline const QString displayFontFamily = QStringLiteral("Hind Vadodara");
    static inline const QString bodyFontFamily = QStringLiteral("Yantramanav");
    static inline const QString iconFontFamily = QStringLiteral("Material Icons");

    static MyTheme &instance();
    static MyTheme *create(QQmlEngine *, QJSEngine *);

    // Loads the bundled fonts once per process; a font that does not load is
    // logged and left to the system's fallback. Answers the families loaded.
    static QStringList loadFonts();

    ColorScheme *light() const { return _light; }
    ColorScheme *dark() const { return _dark; }
    ColorScheme *login() const { return _login; }
    ColorScheme *colors() const { return _colors; }
    bool isDark() const { return _isDark; }
    QString displayFamily() const { return _displayFamily; }
    QString bodyFamily() const { return _bodyFamily; }
    QString iconFamily() const { return _iconFamily; }
    int animationDuration() const { return themeAnimationMs; }
    // Whether the style's shadow effects can be drawn. They need shaders, so
    // on Qt Quick's software scene graph a control drawn through one shows
    // nothing where it is (and a stray copy at the window's corner); there the
    // controls keep their effect layers off. The scene graph is chosen before
    // any window exists.
    static bool shadows();
    // The rule behind shadows(): the scene graph backend Qt reports (the
    // request before the first window, the one in use after) and the
    // QT_QUICK_BACKEND variable, which counts when the first is empty.
    static bool shadowsFor(const QString &sceneGraphBackend, const QString &quickBackendVariable);
    // The dots of the code-alerts icon, clockwise from the right; the same in
    // every scheme.
    static QVariantList codeAlertsIconColors();
    // A colour from elsewhere (the server's, a fixed one) made readable on a
    // background: see ColorUtils::readableOn. The second form is for content
    // drawn at an opacity over `behind`.
    Q_INVOKABLE static QColor readable(const QColor &color, const QColor &background);
    Q_INVOKABLE static QColor readableThrough(const QColor &color, const QColor &background, double opacity,
                                              const QColor &behind);
    // Without shadows (the software scene graph) hides the style's press and
    // hover ripples in and under the item, or in the whole window, now and in
    // what is added later: that scene graph draws them at the window's corner
    // instead of over their control.
    Q_INVOKABLE static void hideRipplesWithoutShadows(QObject *itemOrWindow);

    QFont displayLarge() const { return display(57, -0.25); }
    QFont displayMedium() const { return display(45, 0); }
    QFont displaySmall() const { return display(36, 0); }
    QFont headlineLarge() const { return display(32, 0); }
    QFont headlineMedium() const { return display(28, 0); }
    QFont headlineSmall() const { return display(24, 0); }
    QFont titleLarge() const { return display(22, 0); }
    QFont titleMedium() const { return display(16, 0.15, QFont::Medium); }
    QFont titleSmall() const { return display(14, 0.1, QFont::Medium); }
    QFont bodyLarge() const { return body(16, 0.5); }
    QFont bodyMedium() const { return body(14, 0.25); }
    QFont bodySmall() const { return body(12, 0.4); }
    QFont labelLarge() const { return body(14, 0.1, QFont::Medium); }
    QFont labelMedium() const { return body(12, 0.5, QFont::Medium); }
    QFont labelSmall() const { return body(11, 0.5, QFont::Medium); }

    // Whether the platform's own look is dark (its palette's text lighter
    // than its window).
    static bool isSystemDark();

    // Sets the current scheme at once, without the fade (tests, first build).
    void settle();

signals:
    void isDarkChanged();

private:
    MyTheme();
    void update();
    QFont display(int pixelSize, qreal spacing, QFont::Weight weight = QFont::Normal) const;
    QFont body(int pixelSize, qreal spacing, QFont::Weight weight = QFont::Normal) const;

    ColorScheme *_light;
    ColorScheme *_dark;
    ColorScheme *_login;
    ColorScheme *_colors;
    bool _isDark = false;
    QString _displayFamily;
    QString _bodyFamily;
    QString _iconFamily;
    // Owned by the application: it must go before the animation timers do,
    // and this process-wide object outlives the application.
    QPointer<QVariantAnimation> _fade;
    ColorScheme::Colors _from;
};
