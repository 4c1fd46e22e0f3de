/*
 * Answers a request for the page address with a fixed failure, consulting no platform API.
 */
#include "core/WebHelper.h"

Outcome<QString> WebHelper::href()
{
    return Outcome<QString>::failure(QStringLiteral("Web APIs not available on this platform"));
}
