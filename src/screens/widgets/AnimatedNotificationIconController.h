#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "core/SubscriptionGroup.h"

class AllCustomCategoriesRepo;

// Whether a notification's icon moves, and how: it moves only while its
// notification is the one ringing. The movement follows the category: a
// custom category's own animation type; else a wiggle for the code alerts
// and a swing for every other category. Holds the custom categories from
// creation to destruction.
class AnimatedNotificationIconController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString notificationId READ notificationId WRITE setNotificationId NOTIFY changed)
    Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY changed)
    Q_PROPERTY(Movement movement READ movement NOTIFY changed)
    Q_PROPERTY(bool isAlarming READ isAlarming NOTIFY changed)
    Q_PROPERTY(bool isMoving READ isMoving NOTIFY changed)
public:
    enum class Movement { None, Wiggle, Swing };
    Q_ENUM(Movement)

    explicit AnimatedNotificationIconController(QObject *parent = nullptr);
    ~AnimatedNotificationIconController() override;

    QString notificationId() const { return _notificationId; }
    void setNotificationId(const QString &notificationId);
    QString categoryId() const { return _categoryId; }
    void setCategoryId(const QString &categoryId);

    // The moving form the category chooses, read when the category is given.
    Movement movement() const { return _movement; }
    bool isAlarming() const { return _alarmingId && *_alarmingId == _notificationId; }
    bool isMoving() const { return isAlarming() && _movement != Movement::None; }

signals:
    void changed();

private:
    Movement _movementOf(const QString &categoryId) const;

    QString _notificationId;
    QString _categoryId;
    Movement _movement;
    std::optional<QString> _alarmingId;
    std::shared_ptr<AllCustomCategoriesRepo> _customCategories;
    SubscriptionGroup _subscriptions;
};
