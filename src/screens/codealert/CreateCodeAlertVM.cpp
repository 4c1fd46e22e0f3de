/*
 * Runs the form for a code alert: a code, a place within enterprise, facility, unit and room, and
 * an optional message. Choosing a facility or unit publishes a new location model and then fetches
 * the topology below it; the answer fills in the lists still missing. The button is enabled once a
 * code and a location model exist, and createCodeAlert posts to the narrowest place chosen.
 * _fetchGeneration discards overtaken answers, _posting blocks a second post, and _disposed stops
 * work that resumes after the form has closed.
 */
#include "screens/codealert/CreateCodeAlertVM.h"

#include "api/ApiMgr.h"
#include "app/logging/LogMgr.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/NavigationMgr.h"
#include "core/AppStrings.h"
#include "core/CategoryHelper.h"
#include "core/LocalizationInitializer.h"

#include <QPointer>
#include <QUuid>

namespace {

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// The code must have a wire value, as the result is dereferenced unchecked.
QString categoryIdOf(NotificationCategoryType code)
{
    return QString::number(*WireEnum<NotificationCategoryType>::wireValue(code));
}

// Turns an empty list into no list, which is the form noAccess tests for.
template <typename T>
std::optional<std::vector<T>> noneWhenEmpty(const std::vector<T> &list)
{
    return list.empty() ? std::nullopt : std::optional<std::vector<T>>(list);
}

// Gives an entry only when there is no real choice: a list of one yields that entry, while no
// list, an empty one or one of two yields nothing.
template <typename T>
std::optional<T> onlyEntry(const std::optional<std::vector<T>> &list)
{
    return list && list->size() == 1 ? std::optional<T>(list->front()) : std::nullopt;
}

template <typename T>
QStringList namesOf(const std::optional<std::vector<T>> &list)
{
    QStringList names;
    if (list) {
        for (const T &entry : *list)
            names << text(entry.name);
    }
    return names;
}

// An index outside the list gives no entry, which the select methods take as clearing the choice.
// With three entries, 0 to 2 are valid, and -1 and 3 give nothing.
template <typename T>
std::optional<T> entryAt(const std::optional<std::vector<T>> &list, int index)
{
    if (!list || index < 0 || index >= int(list->size()))
        return std::nullopt;
    return (*list)[std::size_t(index)];
}

} // namespace

CreateCodeAlertVM::CreateCodeAlertVM(QObject *parent) : QObject(parent)
{
    // The confirmation question is built from both the code and the location, so a change of
    // either must announce it.
    connect(this, &CreateCodeAlertVM::selectedCodeChanged, this, &CreateCodeAlertVM::confirmationChanged);
    connect(this, &CreateCodeAlertVM::locationChanged, this, &CreateCodeAlertVM::confirmationChanged);
    _getTheTopology();
}

CreateCodeAlertVM::~CreateCodeAlertVM()
{
    dispose();
}

// Null while the state carries no data, as during the first load or after an error. The pointer
// leads into locationState's own value, so it must not be used after _publish or another change of
// that state.
const SelectLocationDataModel *CreateCodeAlertVM::_model() const
{
    const auto &data = locationState.value().data();
    return data ? &*data : nullptr;
}

void CreateCodeAlertVM::_publish(SelectLocationDataModel model)
{
    locationState.setValue(LocationState::withData(std::move(model)));
}

void CreateCodeAlertVM::selectCode(std::optional<NotificationCategoryType> code)
{
    selectedCode.setValue(code);
    _calculateButtonState();
}

void CreateCodeAlertVM::selectFacility(const std::optional<FacilityDto> &facility)
{
    const SelectLocationDataModel *model = _model();
    // Choosing the same facility again keeps the unit and room and causes no fetch.
    if (!model || model->facility == facility)
        return;
    // Units, rooms and the choices among them are left unset because they belong to the previous
    // facility. The fetch fills only missing lists, so old ones carried over would stay.
    SelectLocationDataModel next{.enterpriseId = model->enterpriseId,
                                 .enterpriseName = model->enterpriseName,
                                 .facility = facility,
                                 .facilities = model->facilities};
    _publish(std::move(next));
    // Must follow _publish: the fetch reads the published model to decide what to ask for.
    _getTheTopology();
}

void CreateCodeAlertVM::selectUnit(const std::optional<UnitDto> &unit)
{
    const SelectLocationDataModel *model = _model();
    if (!model || model->unit == unit)
        return;
    SelectLocationDataModel next = *model;
    next.unit = unit;
    // The unit list stays, as the facility is the same, but the rooms belong to the old unit and
    // must be emptied for the fetch to replace them.
    next.room = std::nullopt;
    next.rooms = std::nullopt;
    _publish(std::move(next));
    _getTheTopology();
}

void CreateCodeAlertVM::selectRoom(const std::optional<RoomDto> &room)
{
    const SelectLocationDataModel *model = _model();
    if (!model || model->room == room)
        return;
    // Nothing lies below a room, so this choice needs no fetch.
    SelectLocationDataModel next = *model;
    next.room = room;
    _publish(std::move(next));
}

void CreateCodeAlertVM::refreshLocationSelection()
{
    if (_disposed)
        return;
    // Drops the model and the choices in it, so the fetch starts again from the whole topology.
    locationState.setValue(LocationState::loading());
    _getTheTopology();
}

void CreateCodeAlertVM::setMessage(const QString &text)
{
    _message = text;
}

std::optional<QString> CreateCodeAlertVM::selectedLocationName() const
{
    const SelectLocationDataModel *model = _model();
    if (!model)
        return std::nullopt;
    // The narrowest choice gives the name, in the same order in which createCodeAlert picks the
    // id, so the question names the place that is alerted.
    if (model->room)
        return text(model->room->name);
    if (model->unit)
        return text(model->unit->name);
    if (model->facility)
        return text(model->facility->name);
    return model->enterpriseName;
}

QCoro::Task<void> CreateCodeAlertVM::_getTheTopology()
{
    QPointer<CreateCodeAlertVM> self(this);
    // Each call takes the next number and makes earlier ones stale. If fetch 2 is waiting when a
    // unit choice starts fetch 3, the answer to 2 no longer matches and is dropped, in whatever
    // order they arrive.
    const int generation = ++_fetchGeneration;
    // A copy, because locationState may change during the wait.
    const std::optional<SelectLocationDataModel> model = locationState.value().data();
    TopologyApiClient &client = ApiMgr::instance().topologyApiClient;
    RestResponse<TopologyDto> response;
    // Asks as deep as the choice goes: everything without a facility, that facility without a
    // unit, otherwise that unit.
    if (!model || !model->facility) {
        auto fetching = client.getMyTopology();
        response = co_await std::move(fetching);
    } else if (!model->unit) {
        auto fetching = client.getMyFacility(text(model->facility->id));
        response = co_await std::move(fetching);
    } else {
        auto fetching = client.getMyUnit(text(model->unit->id));
        response = co_await std::move(fetching);
    }
    // A newer choice (or a retry) has asked again meanwhile.
    if (!self || _disposed || generation != _fetchGeneration)
        co_return;
    if (!response.isSuccessful()) {
        // The error takes the place of the model, so _model() becomes null and the button is
        // disabled just below. The response body serves as the text when there is no error
        // message.
        locationState.setValue(
            LocationState::withError(response.error().value_or(response.bodyText()), response.statusCode()));
        _calculateButtonState();
        co_return;
    }
    // A successful answer without a body counts as an empty topology.
    const TopologyDto topology = response.body().value_or(TopologyDto{});
    // Read again after the wait, since a room may have been chosen meanwhile without starting a
    // new fetch.
    const SelectLocationDataModel *current = _model();
    if (!current) {
        SelectLocationDataModel fresh;
        if (topology.enterprise) {
            fresh.enterpriseId = text(topology.enterprise->id);
            fresh.enterpriseName = text(topology.enterprise->name);
        }
        fresh.facilities = noneWhenEmpty(topology.facilities);
        fresh.units = noneWhenEmpty(topology.units);
        fresh.rooms = noneWhenEmpty(topology.rooms);
        // Levels with a single entry are chosen at once. With one facility and three units, the
        // facility is set and the unit stays open.
        fresh.facility = onlyEntry(fresh.facilities);
        fresh.unit = onlyEntry(fresh.units);
        fresh.room = onlyEntry(fresh.rooms);
        _publish(std::move(fresh));
    } else {
        // The newest fetch belongs to the current choice; only its missing lists fill in.
        _publish(current->copyWith(current->facilities ? current->facilities : topology.facilities,
                                   current->units ? current->units : topology.units,
                                   current->rooms ? current->rooms : topology.rooms));
    }
    _calculateButtonState();
}

void CreateCodeAlertVM::_calculateButtonState()
{
    // While a post runs the button stays busy, whatever else changes.
    if (_disposed || _posting)
        return;
    // A model alone is enough here, even one without any place; createCodeAlert checks for a
    // usable id itself.
    buttonState.setValue(selectedCode.value() && _model() ? ButtonState::enabled : ButtonState::disabled);
}

QCoro::Task<NetworkResponse<void>> CreateCodeAlertVM::createCodeAlert()
{
    const AppStrings &strings = LocalizationInitializer::instance().appStrings();
    const SelectLocationDataModel *model = _model();
    const std::optional<NotificationCategoryType> code = selectedCode.value();
    if (!code || !model) {
        const QString why = QStringLiteral("Code or location is null");
        LogMgr::instance().log(why, {}, AppLogLevel::error);
        co_return NetworkResponse<void>(false, 0, why);
    }
    if (_posting)
        co_return NetworkResponse<void>(false, 0, QStringLiteral("The code alert is being posted"));
    // The id is copied out of the model before anything below can change the location state.
    std::optional<std::string> locationId;
    if (model->room)
        locationId = model->room->id;
    else if (model->unit)
        locationId = model->unit->id;
    else if (model->facility)
        locationId = model->facility->id;
    else if (model->enterpriseId)
        locationId = model->enterpriseId->toStdString();
    // Reached when nothing is chosen and the topology named no enterprise.
    if (!locationId)
        co_return NetworkResponse<void>(false, 0, strings.pleaseSelectValidLocation());

    QPointer<CreateCodeAlertVM> self(this);
    // Taken before the post so that the question keeps naming what is being sent, even if the
    // choices change meanwhile.
    _postingConfirmation = confirmationText();
    _posting = true;
    buttonState.setValue(ButtonState::loading);
    // A message that was never set stays absent and is not sent as an empty text.
    std::optional<std::string> message;
    if (_message)
        message = _message->toStdString();
    const SourceSimpleNotificationDto notification{
        .locationMatchDetails = {.locationId = locationId},
        .id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(),
        .title = CategoryHelper::getCategoryNameByType(*code).toStdString(),
        .categoryId = categoryIdOf(*code).toStdString(),
        .time = std::nullopt,
        .message = message};
    auto posting = ApiMgr::instance().unifiedConsumerClient.postSimpleText(notification);
    const RestResponse<void> response = co_await std::move(posting);
    if (!self)
        co_return NetworkResponse<void>::from(response);
    if (response.isSuccessful()) {
        // The button stays busy: the form closes.
        co_return NetworkResponse<void>(true, 0);
    }
    // Both are undone before the signal and the button update: confirmationText would otherwise
    // return the frozen question, and _calculateButtonState would return early.
    _posting = false;
    _postingConfirmation.reset();
    if (!_disposed)
        emit confirmationChanged();
    _calculateButtonState();
    co_return NetworkResponse<void>(false, response.statusCode(), response.errorText());
}

QCoro::Task<void> CreateCodeAlertVM::_tryCreateCodeAlert()
{
    // A second press ends here silently; createCodeAlert would return a refusal that shows up as
    // an error.
    if (_posting)
        co_return;
    QPointer<CreateCodeAlertVM> self(this);
    const NetworkResponse<void> response = co_await createCodeAlert();
    // After dispose the form is no longer current, so neither navigation nor a message may follow.
    if (!self || _disposed)
        co_return;
    if (response.success)
        NavigationMgr::instance().goBack();
    else
        SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(response);
}

void CreateCodeAlertVM::selectCodeAt(int index)
{
    const auto &all = CategoryHelper::codeAlerts();
    // An index outside the code list, such as -1, clears the chosen code.
    selectCode(index >= 0 && index < all.size() ? std::optional(all.at(index)) : std::nullopt);
}

void CreateCodeAlertVM::selectFacilityAt(int index)
{
    // Does nothing without a model; with one, an index outside the list clears the facility.
    if (const SelectLocationDataModel *model = _model())
        selectFacility(entryAt(model->facilities, index));
}

void CreateCodeAlertVM::selectUnitAt(int index)
{
    if (const SelectLocationDataModel *model = _model())
        selectUnit(entryAt(model->units, index));
}

void CreateCodeAlertVM::selectRoomAt(int index)
{
    if (const SelectLocationDataModel *model = _model())
        selectRoom(entryAt(model->rooms, index));
}

QVariantList CreateCodeAlertVM::codes() const
{
    QVariantList out;
    // Keeps the order of codeAlerts, which selectCodeAt uses to turn a position back into a code.
    for (NotificationCategoryType code : CategoryHelper::codeAlerts())
        out << QVariantMap{{QStringLiteral("categoryId"), categoryIdOf(code)},
                           {QStringLiteral("name"), CategoryHelper::getCategoryNameByType(code)}};
    return out;
}

QString CreateCodeAlertVM::selectedCategoryId() const
{
    return selectedCode.value() ? categoryIdOf(*selectedCode.value()) : QString();
}

bool CreateCodeAlertVM::noAccess() const
{
    const SelectLocationDataModel *model = _model();
    // True only for a loaded answer that named nothing; loading and errors have no model and give
    // false.
    return model && !model->enterpriseId && !model->facilities && !model->units && !model->rooms;
}

QStringList CreateCodeAlertVM::facilityNames() const
{
    const SelectLocationDataModel *model = _model();
    // The names keep the order of the list, so a position among them can go straight to
    // selectFacilityAt. The unit and room names work the same way.
    return model ? namesOf(model->facilities) : QStringList();
}

QStringList CreateCodeAlertVM::unitNames() const
{
    const SelectLocationDataModel *model = _model();
    return model ? namesOf(model->units) : QStringList();
}

QStringList CreateCodeAlertVM::roomNames() const
{
    const SelectLocationDataModel *model = _model();
    return model ? namesOf(model->rooms) : QStringList();
}

QString CreateCodeAlertVM::selectedFacilityName() const
{
    const SelectLocationDataModel *model = _model();
    return model && model->facility ? text(model->facility->name) : QString();
}

QString CreateCodeAlertVM::selectedUnitName() const
{
    const SelectLocationDataModel *model = _model();
    return model && model->unit ? text(model->unit->name) : QString();
}

QString CreateCodeAlertVM::selectedRoomName() const
{
    const SelectLocationDataModel *model = _model();
    return model && model->room ? text(model->room->name) : QString();
}

QString CreateCodeAlertVM::confirmationText() const
{
    // While a post runs, and after it succeeds, the question stays as it was when sending began.
    if (_postingConfirmation)
        return *_postingConfirmation;
    const std::optional<NotificationCategoryType> code = selectedCode.value();
    const std::optional<QString> location = selectedLocationName();
    if (!code || !location)
        return {};
    return LocalizationInitializer::instance().appStrings().createCodeAlertQuestion(
        CategoryHelper::getCategoryNameByType(*code), *location);
}

void CreateCodeAlertVM::dispose()
{
    if (_disposed)
        return;
    // Set before the notifiers go, because fetches and posts still waiting test this flag before
    // touching them.
    _disposed = true;
    selectedCode.dispose();
    locationState.dispose();
    buttonState.dispose();
}
