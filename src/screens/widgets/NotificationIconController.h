#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class AllCustomCategoriesRepo;

// The icon of a notification category: a custom category's bell in its own
// colour, else the built-in category's icon and colour (none: the theme's
// icon colour). Holds the custom categories from creation to destruction so
// they stay loaded while any category icon is shown; reads them when given
// an id and does not follow their later changes.
class NotificationIconController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY changed)
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
    Q_PROPERTY(bool hasColor READ hasColor NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    // The category's name, for a screen reader.
    Q_PROPERTY(QString categoryName READ categoryName NOTIFY changed)
public:
    explicit NotificationIconController(QObject *parent = nullptr);
    ~NotificationIconController() override;

    QString categoryId() const { return _categoryId; }
    void setCategoryId(const QString &categoryId);
    QString iconName() const { return _iconName; }
    bool hasColor() const { return _color.isValid(); }
    // Invalid when the theme's icon colour applies.
    QColor color() const { return _color; }
    QString categoryName() const { return _categoryName; }

signals:
    void changed();

private:
    void _read();

    QString _categoryId;
    QString _iconName;
    QString _categoryName;
    QColor _color;
    std::shared_ptr<AllCustomCategoriesRepo> _customCategories;
};
