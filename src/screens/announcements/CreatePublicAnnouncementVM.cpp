/*
 * Holds the title and message of a new announcement, keeps the create button in step with them and
 * posts the result. Each edit recomputes the button unless a post is running. A press goes through
 * _tryCreateAnnouncement, which awaits createAnnouncement and then leaves the page or shows the
 * error. The _posting flag ties these together: it blocks a second post and holds the button at
 * loading.
 */
#include "screens/announcements/CreatePublicAnnouncementVM.h"

#include "api/ApiMgr.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/NavigationMgr.h"

#include <QPointer>
#include <QUuid>

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The dereference needs publicannouncement to have a wire value in the enum's table.
const std::string kPublicAnnouncementCategory = std::to_string(
    *WireEnum<NotificationCategoryType>::wireValue(NotificationCategoryType::publicannouncement));

} // namespace

CreatePublicAnnouncementVM::CreatePublicAnnouncementVM(QString locationId, QObject *parent)
    : QObject(parent), _locationId(std::move(locationId))
{
}

void CreatePublicAnnouncementVM::setTitle(const QString &text)
{
    titleText.setValue(text);
    _updateButtonState();
}

void CreatePublicAnnouncementVM::setMessage(const QString &text)
{
    messageText.setValue(text);
    _updateButtonState();
}

void CreatePublicAnnouncementVM::_updateButtonState()
{
    // Typing during a post must not offer a second one.
    if (_posting)
        return;
    buttonState.setValue(isBlank(titleText.value()) || isBlank(messageText.value()) ? ButtonState::disabled
                                                                                    : ButtonState::enabled);
}

QCoro::Task<NetworkResponse<void>> CreatePublicAnnouncementVM::createAnnouncement()
{
    if (isBlank(titleText.value()) || isBlank(messageText.value()))
        co_return NetworkResponse<void>(false, 0, QStringLiteral("Title or message is empty"));
    if (_posting)
        co_return NetworkResponse<void>(false, 0, QStringLiteral("The announcement is being posted"));
    // The view model may be destroyed while the post is awaited; this pointer then turns null and
    // no member may be touched.
    QPointer<CreatePublicAnnouncementVM> self(this);
    _posting = true;
    buttonState.setValue(ButtonState::loading);
    // Filled before the wait, so typing during the post does not alter what is sent.
    const SourceSimpleNotificationDto notification{
        .locationMatchDetails = {.locationId = _locationId.toStdString()},
        .id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(),
        .title = titleText.value().toStdString(),
        .categoryId = kPublicAnnouncementCategory,
        .time = std::nullopt,
        .message = messageText.value().toStdString()};
    auto posting = ApiMgr::instance().unifiedConsumerClient.postSimpleText(notification);
    const RestResponse<void> response = co_await std::move(posting);
    if (!self)
        co_return NetworkResponse<void>::from(response);
    // Cleared before _updateButtonState, which would otherwise return early and leave the button
    // loading.
    _posting = false;
    if (response.isSuccessful()) {
        buttonState.setValue(ButtonState::enabled);
        co_return NetworkResponse<void>(true, 0);
    }
    // The texts may have been edited during the post, so the button follows their present content.
    _updateButtonState();
    co_return NetworkResponse<void>(false, response.statusCode(), response.errorText());
}

QCoro::Task<void> CreatePublicAnnouncementVM::_tryCreateAnnouncement()
{
    // Without this check a second press would get createAnnouncement's refusal and show it as an
    // error.
    if (_posting)
        co_return;
    QPointer<CreatePublicAnnouncementVM> self(this);
    const NetworkResponse<void> response = co_await createAnnouncement();
    // A disposed form must not navigate: goBack would then act on whatever page is open.
    if (!self || buttonState.isDisposed())
        co_return;
    if (response.success)
        NavigationMgr::instance().goBack();
    else
        SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(response);
}

void CreatePublicAnnouncementVM::dispose()
{
    titleText.dispose();
    messageText.dispose();
    buttonState.dispose();
}
