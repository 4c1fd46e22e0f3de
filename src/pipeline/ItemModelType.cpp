/*
 * Gives each list item kind its qualified name as text.
 */
#include "pipeline/ItemModelType.h"

QString toString(ItemModelType type)
{
    switch (type) {
    case ItemModelType::activeHeader:
        return QStringLiteral("ItemModelType.activeHeader");
    case ItemModelType::activeNotification:
        return QStringLiteral("ItemModelType.activeNotification");
    case ItemModelType::acceptedHeader:
        return QStringLiteral("ItemModelType.acceptedHeader");
    case ItemModelType::acceptedNotification:
        return QStringLiteral("ItemModelType.acceptedNotification");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; without a default
    // label, compilers can warn of an unhandled kind.
    return QStringLiteral("ItemModelType.activeNotification");
}
