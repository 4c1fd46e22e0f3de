/*
 * Hands a message's JSON map to the current ForegroundTaskRunner; without a runner, the map is not
 * even built.
 */
#include "pipeline/background/AndroidServiceCommunicatorHelper.h"

#include "pipeline/background/ForegroundServiceMessage.h"
#include "pipeline/background/ForegroundTaskRunner.h"

void AndroidServiceCommunicatorHelper::sendDataToMain(const ForegroundServiceMessage &message)
{
    if (ForegroundTaskRunner *runner = ForegroundTaskRunner::current())
        runner->sendDataToMain(message.toJson());
}
