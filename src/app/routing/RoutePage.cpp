/*
 * Fills in a page description by moving the parts in; setArguments returns the same page, so calls
 * can be chained.
 */
#include "app/routing/RoutePage.h"

RoutePage::RoutePage(QString screen, QUrl component, QVariantMap properties)
    : _screen(std::move(screen)), _component(std::move(component)), _properties(std::move(properties))
{
}

QUrl RoutePage::qml(const QString &pathUnderSrc)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Korimba/") + pathUnderSrc);
}

RoutePage &RoutePage::setArguments(QVariantMap arguments)
{
    _arguments = std::move(arguments);
    return *this;
}
