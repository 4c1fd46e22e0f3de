#pragma once

class ForegroundServiceMessage;

// The background task's way to the main instance.
class AndroidServiceCommunicatorHelper
{
public:
    // Sends the message's map through this instance's runner; nothing
    // without one.
    static void sendDataToMain(const ForegroundServiceMessage &message);
};
