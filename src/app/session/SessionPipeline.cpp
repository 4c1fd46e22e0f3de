/*
 * Resolves the session's pipeline through the service locator and keeps nothing itself.
 */
#include "app/session/SessionPipeline.h"

#include "core/ServiceLocator.h"

SessionPipeline &SessionPipeline::instance()
{
    return ServiceLocator::readOnce<SessionPipeline>();
}
