/*
 * Builds the details page on the first read of component or properties and keeps it, so both
 * describe one page and share one view model. The id and type have to be set before either is
 * read, as later changes no longer reach the page.
 */
#include "screens/fullscreen/EmbeddedDetailsPage.h"

#include "screens/fullscreen/FullscreenNotificationView.h"

EmbeddedDetailsPage::EmbeddedDetailsPage(QObject *parent) : QObject(parent) {}

EmbeddedDetailsPage::~EmbeddedDetailsPage()
{
    if (!_viewModel)
        return;
    if (_dispose)
        _dispose(_viewModel.get());
    // The page item may still read it while it goes.
    _viewModel.release()->deleteLater();
}

QUrl EmbeddedDetailsPage::component()
{
    _build();
    return _page->component();
}

QVariantMap EmbeddedDetailsPage::properties()
{
    _build();
    QVariantMap properties = _page->properties();
    if (_viewModel)
        properties.insert(QStringLiteral("vm"), QVariant::fromValue(_viewModel.get()));
    return properties;
}

void EmbeddedDetailsPage::_build()
{
    if (_page)
        return;
    NotificationType type = NotificationType::swaggerGeneratedUnknown;
    // A name that matches no member leaves the type at swaggerGeneratedUnknown.
    for (NotificationType t : WireEnum<NotificationType>::values) {
        if (QString::fromStdString(WireEnum<NotificationType>::memberName(t)) == _notificationType)
            type = t;
    }
    _page.emplace(FullscreenNotificationView::detailsPage(_notificationId, type));
    _dispose = _page->takeDisposer();
    _viewModel = _page->takeViewModel();
}
