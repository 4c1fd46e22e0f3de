#pragma once

#include "api/wire/HistoryEnums.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

enum class HistoryViewType { summary, full };

// The position of a member orders items of equal time.
enum class StatusUpdateViewType { simpleUpdate, delayed, none, simpleUserUpdate, sending, undeliverable, deliverySummary };

// Updates made by the system.
enum class SimpleUpdateType {
    created,
    disabled,
    silenced,
    escalatedNoUsers,
    escalatedNotDelivered,
    escalatedTimed,
    expired,
    ended,
    reminder
};

// Updates made by or for one user.
enum class SimpleUserUpdateType { delivered, viewed, escalatedByUser, dismissed, accepted, completed, reset };

enum class RecipientStatus { waiting, delivered, viewed, escalated, accepted };

// One recipient of one sending with the latest that happened for it.
struct RecipientCurrentStatusModel
{
    QDateTime time;
    RecipientStatus status = RecipientStatus::waiting;
    QString recipient;

    bool operator==(const RecipientCurrentStatusModel &) const = default;
};

struct SimpleUpdateModel
{
    SimpleUpdateType type = SimpleUpdateType::created;
};

struct SimpleUserUpdateModel
{
    SimpleUserUpdateType type = SimpleUserUpdateType::delivered;
};

struct DelayedUpdateModel
{
    qint64 delaySeconds = 0;
};

struct SendingUpdateModel
{
    QStringList recipients;
    qint64 escalationLevel = 0;
};

struct UndeliverableUpdateModel
{
    UndeliverableReason reason = UndeliverableReason::swaggerGeneratedUnknown;
};

// One sending with every recipient's latest status, sorted by name.
struct RecipientDeliverySummaryModel
{
    qint64 escalationLevel = 0;
    QList<RecipientCurrentStatusModel> recipients;
};

// One entry of the update history sheet: the fields every kind has, and the
// kind's own. Equal by view type, time, source and level; a summary also by
// its level of escalation and its recipients.
struct StatusUpdateItemModel
{
    using Kind = std::variant<SimpleUpdateModel, SimpleUserUpdateModel, DelayedUpdateModel, SendingUpdateModel,
                              UndeliverableUpdateModel, RecipientDeliverySummaryModel>;

    QDateTime time;
    std::optional<QString> sourceId;
    NotificationLocationLevel locationLevel = NotificationLocationLevel::all;
    Kind kind;

    StatusUpdateViewType viewType() const;

    template <typename K>
    const K *as() const
    {
        return std::get_if<K>(&kind);
    }

    bool operator==(const StatusUpdateItemModel &other) const;
    // Oldest first; at equal time by the position of the view type.
    int compareTo(const StatusUpdateItemModel &other) const;
};
