#pragma once

#include "app/routing/RoutePage.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

// A notification's details page inside another screen (a carousel page):
// built when first read, with its view model, which is disposed when this
// object goes and deleted once the page item has gone too.
class EmbeddedDetailsPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString notificationId MEMBER _notificationId)
    // The NotificationType member name.
    Q_PROPERTY(QString notificationType MEMBER _notificationType)
    Q_PROPERTY(QUrl component READ component CONSTANT)
    // The page's initial properties, "vm" among them when it has one.
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
public:
    explicit EmbeddedDetailsPage(QObject *parent = nullptr);
    ~EmbeddedDetailsPage() override;

    QUrl component();
    QVariantMap properties();

private:
    void _build();

    QString _notificationId;
    QString _notificationType;
    std::optional<RoutePage> _page;
    std::unique_ptr<QObject> _viewModel;
    std::function<void(QObject *)> _dispose;
};
