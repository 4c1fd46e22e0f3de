/*
 * Looks up the registered full-screen displayer through the service locator.
 */
#include "pipeline/FullScreenNotificationDisplayer.h"

#include "core/ServiceLocator.h"

FullScreenNotificationDisplayer &FullScreenNotificationDisplayer::instance()
{
    return ServiceLocator::readOnce<FullScreenNotificationDisplayer>();
}
