/*
 * Builds a page that shows a screen's name and route arguments through one shared QML file. The
 * builder made by route gathers the arguments for each location and hands them to page.
 */
#include "screens/widgets/PlaceholderPage.h"

#include "screens/notfound/PageNotFoundScreen.h"

RoutePage PlaceholderPage::page(const QString &screen, const QVariantMap &arguments)
{
    RoutePage page(screen, RoutePage::qml(QStringLiteral("screens/widgets/PlaceholderPage.qml")),
                   {{QStringLiteral("screen"), screen}, {QStringLiteral("arguments"), arguments}});
    page.setArguments(arguments);
    return page;
}

RouteNode::PageBuilder PlaceholderPage::route(const QString &screen, const QStringList &pathValues,
                                              const QStringList &queryValues, const QVariantMap &fixed)
{
    // Captured by copy, as the builder runs long after the references passed in have ended.
    return [=](const RouteState &state) {
        // Path values and then query values are inserted over the fixed ones, so a later value
        // replaces an earlier one of the same name.
        QVariantMap arguments = fixed;
        for (const QString &name : pathValues) {
            const std::optional<QString> value = state.pathParameter(name);
            if (!value)
                return PageNotFoundScreen::page();
            arguments.insert(name, *value);
        }
        for (const QString &name : queryValues) {
            const std::optional<QString> value = state.queryParameter(name);
            arguments.insert(name, value ? QVariant(*value) : QVariant());
        }
        return page(screen, arguments);
    };
}
