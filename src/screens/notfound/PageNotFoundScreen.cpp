/*
 * Builds the not-found page and hands it the detail both as a property and as a route argument.
 */
#include "screens/notfound/PageNotFoundScreen.h"

RoutePage PageNotFoundScreen::page(const std::optional<QString> &detail)
{
    RoutePage page(QStringLiteral("PageNotFoundScreen"),
                   RoutePage::qml(QStringLiteral("screens/notfound/PageNotFoundScreen.qml")),
                   {{QStringLiteral("detail"), detail ? QVariant(*detail) : QVariant(QString())}});
    // The property above turns a missing detail into an empty string; here it stays an invalid
    // QVariant, so missing and empty can be told apart.
    page.setArguments({{QStringLiteral("detail"), detail ? QVariant(*detail) : QVariant()}});
    return page;
}
