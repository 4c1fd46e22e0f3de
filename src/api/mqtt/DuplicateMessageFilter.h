#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_set>

struct MyNotificationDto;

// Drops a notification seen again at the same escalation level among the
// last 500 distinct (id, level) keys.
class DuplicateMessageFilter
{
public:
    static constexpr std::size_t capacity = 500;

    // True, and remembered, when the notification's key is new.
    bool isNewNotification(const MyNotificationDto &notification);

    std::size_t size() const { return _order.size(); }

private:
    std::deque<std::string> _order;
    std::unordered_set<std::string> _keys;
};
