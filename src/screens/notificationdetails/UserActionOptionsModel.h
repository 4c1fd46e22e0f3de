/*
 * Flattens the server's details into plain values for the screen: the four permissions are copied
 * as sent, and the close flag comes from the caller instead.
 */
#pragma once

#include "api/wire/NotificationRecords.h"

#include <QString>
#include <optional>

// What the action row and the status line show, from the server's details.
struct UserActionOptionsModel
{
    bool canAccept = false;
    bool canEscalate = false;
    bool canReset = false;
    bool canComplete = false;
    bool showClose = false;
    std::optional<qint64> escalationLevel;
    std::optional<QString> acceptedBy;
    std::optional<qint64> acceptedCount;
    bool isUndeliverable = false;

    static UserActionOptionsModel from(const NotificationDetailsDto &details, bool popOnClose)
    {
        UserActionOptionsModel model;
        model.canAccept = details.actions.accept;
        model.canEscalate = details.actions.escalate;
        model.canReset = details.actions.reset;
        model.canComplete = details.actions.complete;
        model.showClose = popOnClose;
        model.escalationLevel = details.escalationLevel;
        // Converted only when present, so an absent name stays distinct from an empty one.
        if (details.acceptedBy)
            model.acceptedBy = QString::fromStdString(*details.acceptedBy);
        model.acceptedCount = details.acceptedCount;
        // True for this one state; any other active state leaves the retry-free flag false.
        model.isUndeliverable = details.activeState == NotificationActiveState::undeliverable;
        return model;
    }
};
