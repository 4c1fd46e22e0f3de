#pragma once

// What the main instance asks of the background task; sent as the member's
// index under "type".
enum class ForegroundServiceRequestType
{
    subscribeToTopics = 0,
    unsubscribeFromTopics = 1,
    broadcastState = 2,
};
