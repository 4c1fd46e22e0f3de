/*
 * Offers one list of colours to QML as named properties. A read goes from the property to its
 * getter, then to role(), which uses the Role value as the index into the array. The properties
 * share one change signal, so a single set() brings QML up to date on all of them. A new role
 * therefore needs an entry in the enum before count, a colour at the same place in each of the
 * three lists, a getter and a property.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <array>

// The Material 3 colour roles of one scheme, and this application's own
// roles named by what they colour. The light and dark schemes are fixed; the
// theme's current scheme changes (and animates) with the mode.
class ColorScheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by MyTheme")
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
    Q_PROPERTY(QColor primaryFixed READ primaryFixed NOTIFY changed)
    Q_PROPERTY(QColor primaryFixedDim READ primaryFixedDim NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryFixed READ onPrimaryFixed NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryFixedVariant READ onPrimaryFixedVariant NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY changed)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor secondaryFixed READ secondaryFixed NOTIFY changed)
    Q_PROPERTY(QColor secondaryFixedDim READ secondaryFixedDim NOTIFY changed)
    Q_PROPERTY(QColor onSecondaryFixed READ onSecondaryFixed NOTIFY changed)
    Q_PROPERTY(QColor onSecondaryFixedVariant READ onSecondaryFixedVariant NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY changed)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY changed)
    Q_PROPERTY(QColor tertiaryFixed READ tertiaryFixed NOTIFY changed)
    Q_PROPERTY(QColor tertiaryFixedDim READ tertiaryFixedDim NOTIFY changed)
    Q_PROPERTY(QColor onTertiaryFixed READ onTertiaryFixed NOTIFY changed)
    Q_PROPERTY(QColor onTertiaryFixedVariant READ onTertiaryFixedVariant NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor onError READ onError NOTIFY changed)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim NOTIFY changed)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY changed)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY changed)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY changed)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY changed)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed)
    Q_PROPERTY(QColor placeholderText READ placeholderText NOTIFY changed)
    Q_PROPERTY(QColor fieldOutline READ fieldOutline NOTIFY changed)
    Q_PROPERTY(QColor notFoundDigits READ notFoundDigits NOTIFY changed)
    Q_PROPERTY(QColor locationEnterprise READ locationEnterprise NOTIFY changed)
    Q_PROPERTY(QColor locationFacility READ locationFacility NOTIFY changed)
    Q_PROPERTY(QColor locationUnit READ locationUnit NOTIFY changed)
    Q_PROPERTY(QColor locationRoom READ locationRoom NOTIFY changed)
public:
    // The values serve as array indexes from 0, so the entries take no numbers of their own, and
    // their order is that of the colour lists. Moving an entry here without moving its colour in
    // each list gives roles the wrong colours, and nothing reports it.
    enum class Role {
        // The primary, secondary and tertiary groups have eight entries each in the same inner
        // order, so they start at 0, 8 and 16. An "on" role is for text and icons drawn over the
        // role it names: in the light list onPrimary is white over the blue of primary.
        primary,
        onPrimary,
        primaryContainer,
        onPrimaryContainer,
        // The fixed roles do not follow the mode: primaryFixed is 0xD6E3FF in the light and in the
        // dark list. The text over them has to be the matching onPrimaryFixed or its variant,
        // which stay the same as well.
        primaryFixed,
        primaryFixedDim,
        onPrimaryFixed,
        onPrimaryFixedVariant,
        secondary,
        onSecondary,
        secondaryContainer,
        onSecondaryContainer,
        secondaryFixed,
        secondaryFixedDim,
        onSecondaryFixed,
        onSecondaryFixedVariant,
        tertiary,
        onTertiary,
        tertiaryContainer,
        onTertiaryContainer,
        tertiaryFixed,
        tertiaryFixedDim,
        onTertiaryFixed,
        onTertiaryFixedVariant,
        // The error group has no fixed roles, only these four entries, 24 to 27.
        error,
        onError,
        errorContainer,
        onErrorContainer,
        // Equals surfaceBright in the light list (0xF9F9FF) and surfaceDim in the dark one
        // (0x111318), so which of the two stands out from it depends on the mode.
        surface,
        onSurface,
        surfaceDim,
        surfaceBright,
        // From here to surfaceContainerHighest the steps move away from the lowest in one
        // direction: darker in the light list, from 0xFFFFFF to 0xE2E2E9, and lighter in the dark
        // one, from 0x0C0E13 to 0x33353A.
        surfaceContainerLowest,
        surfaceContainerLow,
        surfaceContainer,
        surfaceContainerHigh,
        surfaceContainerHighest,
        onSurfaceVariant,
        // The stronger of the two lines: in the light list 0x74777F, against the fainter 0xC4C6D0
        // of outlineVariant.
        outline,
        outlineVariant,
        // The shadow and the scrim are solid black in all three lists; whoever draws them
        // see-through has to add the opacity.
        shadow,
        scrim,
        inverseSurface,
        // For use over inverseSurface. The light and dark lists hold each other's primary here:
        // 0xAAC7FF in the light one, 0x415F91 in the dark one.
        inversePrimary,
        // Has the value of primary in each of the three lists, written out again, so a new primary
        // has to be entered here as well.
        surfaceTint,
        // This application's own roles.
        // The warning sign (lost-connection banner).
        warning,
        // A text field's hint while it is empty.
        placeholderText,
        // A text field's border while it has no focus, and its leading icon.
        fieldOutline,
        // The large digits of the not-found page.
        notFoundDigits,
        // The tint behind a location's name, by its level; unknown levels
        // take the room's.
        locationEnterprise,
        // In the dark list this tint and those of the enterprise and the unit are partly
        // transparent, so their look depends on what lies beneath; in the light and login lists
        // they are solid.
        locationFacility,
        locationUnit,
        locationRoom,
        // Not a colour but the number of entries before it, now 53, so it has to stay last. As an
        // index it would be one past the end of the array.
        count
    };
    // Follows the enum: one more role makes it 54, and each colour list then needs a 54th value.
    static constexpr int roleCount = int(Role::count);
    using Colors = std::array<QColor, roleCount>;

    // Returned by value, so the caller may alter its copy without touching the fixed scheme.
    static Colors lightColors();
    static Colors darkColors();
    // The login screen's own light scheme, from the seed colour light blue
    // (0xFF03A9F4), whatever the theme mode.
    static Colors loginColors();

    // The flag is not worked out from the colours; the caller passes the one that fits them. A
    // parent, when given, deletes this object with itself.
    explicit ColorScheme(const Colors &colors, bool isDark, QObject *parent = nullptr);

    // The index is not checked, so the argument must be a real role and not count. Role::error,
    // for example, reads element 24.
    QColor role(Role r) const { return _colors[std::size_t(r)]; }
    // A reference to the live list: after set() it shows the new colours. Copy it to keep the
    // present ones.
    const Colors &colors() const { return _colors; }
    bool isDark() const { return _isDark; }
    // Replaces the colours and the flag together, with at most one signal; there is no way to
    // change a single role alone.
    void set(const Colors &colors, bool isDark);

    // One getter per role from here on, because the READ part of a property needs a function
    // without arguments. The role named inside must be the getter's own, as a mix-up still
    // compiles and shows the wrong colour.
    QColor primary() const { return role(Role::primary); }
    QColor onPrimary() const { return role(Role::onPrimary); }
    QColor primaryContainer() const { return role(Role::primaryContainer); }
    QColor onPrimaryContainer() const { return role(Role::onPrimaryContainer); }
    QColor primaryFixed() const { return role(Role::primaryFixed); }
    QColor primaryFixedDim() const { return role(Role::primaryFixedDim); }
    QColor onPrimaryFixed() const { return role(Role::onPrimaryFixed); }
    QColor onPrimaryFixedVariant() const { return role(Role::onPrimaryFixedVariant); }
    QColor secondary() const { return role(Role::secondary); }
    QColor onSecondary() const { return role(Role::onSecondary); }
    QColor secondaryContainer() const { return role(Role::secondaryContainer); }
    QColor onSecondaryContainer() const { return role(Role::onSecondaryContainer); }
    QColor secondaryFixed() const { return role(Role::secondaryFixed); }
    QColor secondaryFixedDim() const { return role(Role::secondaryFixedDim); }
    QColor onSecondaryFixed() const { return role(Role::onSecondaryFixed); }
    QColor onSecondaryFixedVariant() const { return role(Role::onSecondaryFixedVariant); }
    QColor tertiary() const { return role(Role::tertiary); }
    QColor onTertiary() const { return role(Role::onTertiary); }
    QColor tertiaryContainer() const { return role(Role::tertiaryContainer); }
    QColor onTertiaryContainer() const { return role(Role::onTertiaryContainer); }
    QColor tertiaryFixed() const { return role(Role::tertiaryFixed); }
    QColor tertiaryFixedDim() const { return role(Role::tertiaryFixedDim); }
    QColor onTertiaryFixed() const { return role(Role::onTertiaryFixed); }
    QColor onTertiaryFixedVariant() const { return role(Role::onTertiaryFixedVariant); }
    QColor error() const { return role(Role::error); }
    QColor onError() const { return role(Role::onError); }
    QColor errorContainer() const { return role(Role::errorContainer); }
    QColor onErrorContainer() const { return role(Role::onErrorContainer); }
    QColor surface() const { return role(Role::surface); }
    QColor onSurface() const { return role(Role::onSurface); }
    QColor surfaceDim() const { return role(Role::surfaceDim); }
    QColor surfaceBright() const { return role(Role::surfaceBright); }
    QColor surfaceContainerLowest() const { return role(Role::surfaceContainerLowest); }
    QColor surfaceContainerLow() const { return role(Role::surfaceContainerLow); }
    QColor surfaceContainer() const { return role(Role::surfaceContainer); }
    QColor surfaceContainerHigh() const { return role(Role::surfaceContainerHigh); }
    QColor surfaceContainerHighest() const { return role(Role::surfaceContainerHighest); }
    QColor onSurfaceVariant() const { return role(Role::onSurfaceVariant); }
    QColor outline() const { return role(Role::outline); }
    QColor outlineVariant() const { return role(Role::outlineVariant); }
    QColor shadow() const { return role(Role::shadow); }
    QColor scrim() const { return role(Role::scrim); }
    QColor inverseSurface() const { return role(Role::inverseSurface); }
    QColor inversePrimary() const { return role(Role::inversePrimary); }
    QColor surfaceTint() const { return role(Role::surfaceTint); }
    // Here the application's own roles begin. This one is 0xFF9800 in the dark list and the darker
    // 0x8F5600 in the light and login lists.
    QColor warning() const { return role(Role::warning); }
    QColor placeholderText() const { return role(Role::placeholderText); }
    QColor fieldOutline() const { return role(Role::fieldOutline); }
    QColor notFoundDigits() const { return role(Role::notFoundDigits); }
    // Choosing among the four location tints by level is left to the caller.
    QColor locationEnterprise() const { return role(Role::locationEnterprise); }
    QColor locationFacility() const { return role(Role::locationFacility); }
    QColor locationUnit() const { return role(Role::locationUnit); }
    QColor locationRoom() const { return role(Role::locationRoom); }

signals:
    // Does not say which colour changed, so each QML binding on a property of this object is
    // evaluated again.
    void changed();

private:
    // Indexed by Role and replaced only as a whole.
    Colors _colors;
    // Kept beside the colours, since they do not tell the mode themselves.
    bool _isDark;
};
