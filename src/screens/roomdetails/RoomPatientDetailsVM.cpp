/*
 * Runs the patient form of one room: it merges what the assignment repository reports with what
 * the user types, and sends admit, update and discharge requests. `_stored` is the patient as last
 * reported or saved, `formDetails` the form on screen; their difference is the unsaved edit and
 * decides the buttons. Reports enter through _onPatientDetails and _setPatientDetails, typing
 * through updateLocalPatientDetails, and each path ends by recalculating the buttons. One request
 * runs at a time. The profile choices come separately, from the location's settings followed by a
 * lookup of their names.
 */
#include "screens/roomdetails/RoomPatientDetailsVM.h"

#include "api/ApiMgr.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "core/LocalizationInitializer.h"
#include "repositories/LocationNotificationSettingsRepo.h"
#include "repositories/MultipleLocationPatientAssignmentRepo.h"

#include <QLocale>
#include <QPointer>
#include <QVariantMap>

namespace {

// Returned with status 0 when a request is refused before anything is sent.
const QString notSet = QStringLiteral("Patient details are not set.");

// The locale's numeric year-month-day pattern, with the full year.
QString numericDatePattern()
{
    QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    // Turns "M/d/yy" into "M/d/yyyy". Without the test, a pattern that already has "yyyy" would
    // end up with eight letters, as both pairs would be doubled.
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return pattern;
}

// The reported patient with the form's edits (the fields that differ from
// what was stored before) on top; `conflict` is set when an edited field was
// also changed elsewhere, to another value.
PatientDetailsModel withEdits(const PatientDetailsModel &form, const PatientDetailsModel &before,
                              const PatientDetailsModel &reported, bool &conflict)
{
    // Starts from the report, so the id and all unedited fields are the reported ones. Example:
    // stored "Ann", typed "Anna", reported "Anne" keeps "Anna" and sets `conflict`; had "Anna"
    // been reported too, there would be no conflict.
    PatientDetailsModel merged = reported;
    // Takes a pointer to member as `auto` because the fields differ in type. A field added to the
    // form needs its own call below, or edits to it are lost in a merge.
    const auto keep = [&](auto member) {
        if (form.*member == before.*member)
            return;
        if (!(reported.*member == before.*member) && !(reported.*member == form.*member))
            conflict = true;
        merged.*member = form.*member;
    };
    keep(&PatientDetailsModel::firstName);
    keep(&PatientDetailsModel::lastName);
    keep(&PatientDetailsModel::dateOfBirth);
    keep(&PatientDetailsModel::mrn);
    keep(&PatientDetailsModel::ssn);
    keep(&PatientDetailsModel::alternateId);
    keep(&PatientDetailsModel::notificationProfileId);
    return merged;
}

} // namespace

RoomPatientDetailsVM::RoomPatientDetailsVM(QString roomId, QObject *parent)
    : QObject(parent), _roomId(std::move(roomId))
{
    // The index is looked up from both the form and the profile list, so a change of either one
    // must announce it.
    connect(this, &RoomPatientDetailsVM::formChanged, this, &RoomPatientDetailsVM::profileIndexChanged);
    connect(this, &RoomPatientDetailsVM::profilesChanged, this, &RoomPatientDetailsVM::profileIndexChanged);
    _assignments = MultipleLocationPatientAssignmentRepo::acquire();
    _assignments->addLocations({_roomId});
    // Adding a room whose last load failed loads it again.
    _ownReloadRunning = _assignments->loadErrorOf(_roomId) != nullptr;
    _assignmentsListener = _assignments->assignmentsState.addListener(this, [this] { _onPatientDetails(false); });
    _onPatientDetails(true);
    // Must be set before the subscription below, since _onProfilesUpdated reads `_settings`.
    _settings = LocationNotificationSettingsRepo::acquire(_roomId);
    // The current settings come first, then every change.
    _subscriptions.add(_settings->settingsState.stream().listen(
        this, [this](const DataState<LocationNotificationSettingDto> &) { _onProfilesUpdated(); }));
}

RoomPatientDetailsVM::~RoomPatientDetailsVM()
{
    dispose();
}

const PatientDetailsModel &RoomPatientDetailsVM::form() const
{
    // Stands in while the form is loading or failed, so getters need no check of their own. Code
    // that edits or sends the form must test hasData first, or it would work on this blank
    // patient.
    static const PatientDetailsModel none;
    const auto &data = formDetails.value().data();
    return data ? *data : none;
}

QString RoomPatientDetailsVM::dateOfBirthText() const
{
    const QDate date = dateOfBirthDate();
    return date.isValid() ? QLocale().toString(date, numericDatePattern()) : QString();
}

QDate RoomPatientDetailsVM::dateOfBirthDate() const
{
    const auto &date = form().dateOfBirth;
    return date ? QDate(date->year(), date->month(), date->day()) : QDate();
}

QVariantList RoomPatientDetailsVM::dateOfBirthParts() const
{
    const QDate date = dateOfBirthDate();
    if (!date.isValid())
        return {};
    return {date.year(), date.month(), date.day()};
}

QVariant RoomPatientDetailsVM::notificationProfileIdValue() const
{
    const auto &id = form().notificationProfileId;
    // No id and an empty id differ here: the first gives an invalid QVariant, the second an empty
    // text, which selects the default profile.
    return id ? QVariant(*id) : QVariant();
}

QVariantList RoomPatientDetailsVM::profileEntries() const
{
    QVariantList out;
    const auto &data = profilesData.value().data();
    if (!data)
        return out;
    for (const NotificationProfileDescriptionDto &profile : *data)
        out.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(profile.id)},
                               {QStringLiteral("name"), QString::fromStdString(profile.name)}});
    return out;
}

int RoomPatientDetailsVM::profileIndex() const
{
    const auto &id = form().notificationProfileId;
    const auto &profiles = profilesData.value().data();
    // -1 means nothing is selected: no id, no list yet, or an id the list lacks. An empty id finds
    // the default entry that _onProfilesUpdated appends, so after three fetched profiles its index
    // is 3.
    if (!id || !profiles)
        return -1;
    for (std::size_t i = 0; i < profiles->size(); ++i) {
        if (QString::fromStdString((*profiles)[i].id) == *id)
            return int(i);
    }
    return -1;
}

// Takes in the repository's current state; only the constructor forces it. The order of the checks
// matters: errors come first, then news of other locations is filtered out, and only an answered
// room reaches _setPatientDetails.
void RoomPatientDetailsVM::_onPatientDetails(bool forced)
{
    if (_disposed)
        return;
    const auto &state = _assignments->assignmentsState.value();
    if (state.hasError() && !state.hasData()) {
        // What was current when the tab added its room predates the reload
        // that adding it started.
        if (forced && _ownReloadRunning)
            return;
        _ownReloadRunning = false;
        _showLoadError(state.error(), state.statusCode());
        return;
    }
    if (!state.hasData())
        return;
    const auto &data = *state.data();
    // The room's own failed load keeps its error, whatever other locations'
    // loads publish, until its own next load succeeds.
    if (const LocationLoadStates::Error *error = data.loadErrorOf(_roomId)) {
        // While the room's own reload runs, an error still on record is taken for the previous
        // load's and not shown again.
        if (!_ownReloadRunning)
            _showLoadError(error->error, error->statusCode);
        return;
    }
    // No error is recorded for the room any more, so the error beside the form goes too, even if
    // this change came from another location.
    _ownReloadRunning = false;
    if (_loadError.value().hasError())
        _loadError.setValue(DataState<bool>());
    // A form still waiting (or showing an error) takes any answer: the one
    // that names another location may be the repository's recovery.
    const bool waiting = !formDetails.value().hasData();
    if (!forced && !waiting && data.changedLocationId && *data.changedLocationId != _roomId)
        return;
    // Until the room's own first answer it is neither empty nor occupied.
    if (!_assignments->hasAnswered(_roomId))
        return;
    // Stays empty when the room has answered but has no patient; _setPatientDetails takes that as
    // an empty room.
    std::optional<PatientDetailsModel> model;
    if (const auto *assignment = data.assignmentsByLocation.find(_roomId); assignment && *assignment) {
        model = PatientDetailsModel::fromDto(QString::fromStdString((*assignment)->patientId),
                                             (*assignment)->patientDetails,
                                             (*assignment)->notificationProfileId
                                                 ? std::optional<QString>(QString::fromStdString(
                                                       *(*assignment)->notificationProfileId))
                                                 : std::nullopt);
    }
    _setPatientDetails(std::move(model));
}

void RoomPatientDetailsVM::_showLoadError(const QVariant &error, int statusCode)
{
    // The load of any location may have failed: a form being typed stays,
    // with the error beside it.
    if (formDetails.value().hasData()) {
        // Publishes only when the error or the status differs, so repeated reports of one failure
        // do not notify the screen again.
        const auto &shown = _loadError.value();
        if (!shown.hasError() || shown.error() != error || shown.statusCode() != statusCode)
            _loadError.setValue(DataState<bool>::withError(error, statusCode));
        return;
    }
    // With no form to protect, the error takes its place, and without form data all buttons become
    // hidden.
    formDetails.setValue(DataState<PatientDetailsModel>::withError(error, statusCode));
    _calculateButtonStates();
}

// Makes a report the new stored state and decides what becomes of the form. An unedited form takes
// the report whole, an edited form of the same patient is merged, and an edited form of someone
// else is replaced with a notice. During an admit that last case leaves the form alone, and
// admitPatient settles it.
void RoomPatientDetailsVM::_setPatientDetails(std::optional<PatientDetailsModel> model)
{
    _reported = true;
    if (!model) {
        _stored = PatientDetailsModel::empty();
        // While an admit runs the room was empty already: the form is the
        // patient on its way.
        if (!_admitting)
            _setNewPatientDetails(PatientDetailsModel::empty());
        _calculateButtonStates();
        return;
    }
    const auto &current = formDetails.value().data();
    // Must be worked out before `_stored` is replaced below: compared with the new report, an
    // untouched form would look edited and its old values would be kept as edits.
    const bool unedited = !current || *current == _stored;
    const bool samePatient = current && current->id == model->id;
    const PatientDetailsModel before = std::exchange(_stored, *model);
    // Edits are kept only for the patient they were made for; an admit on
    // its way settles the form when it answers.
    if (unedited) {
        _setNewPatientDetails(*model);
    } else if (samePatient) {
        // Only the fields this user edited stay; the others take what was
        // changed elsewhere, so Update does not write the old values back.
        bool conflict = false;
        PatientDetailsModel merged = withEdits(*current, before, *model, conflict);
        if (!(merged == *current))
            formDetails.setValue(DataState<PatientDetailsModel>::withData(std::move(merged)));
        if (conflict)
            SnackBarMessageHelper::instance().showSnackbarMessage(
                LocalizationInitializer::instance().appStrings().patientEditsKeptOverChange());
    } else if (!_admitting) {
        _setNewPatientDetails(*model);
        _tellAnotherPatient();
    }
    _calculateButtonStates();
}

void RoomPatientDetailsVM::_tellAnotherPatient()
{
    SnackBarMessageHelper::instance().showSnackbarMessage(
        LocalizationInitializer::instance().appStrings().anotherPatientReported());
}

void RoomPatientDetailsVM::_setNewPatientDetails(PatientDetailsModel model)
{
    // Counts whole replacements of the form; typing and merging set `formDetails` directly and
    // leave the number alone. It goes up first, so whoever reacts to the new form already finds
    // the new number.
    ++_generation;
    formDetails.setValue(DataState<PatientDetailsModel>::withData(std::move(model)));
}

// Derives the buttons afresh from `_reported`, `_stored`, the form and `_requestRunning`, so it
// must run after a change to any of them. No stored id means an empty room, which offers only
// admit. An occupied one offers discharge, and update once the form differs.
void RoomPatientDetailsVM::_calculateButtonStates()
{
    if (_disposed)
        return;
    ButtonStateModel states = ButtonStateModel::initial();
    const auto &current = formDetails.value().data();
    if (_reported && current) {
        if (!_stored.id) {
            states.admit = ButtonState::enabled;
        } else {
            states.update = *current == _stored ? ButtonState::disabled : ButtonState::enabled;
            states.discharge = ButtonState::enabled;
        }
    }
    // A running request keeps its buttons busy whatever is reported meanwhile.
    if (_requestRunning)
        states = states.setLoading();
    buttonStates.setValue(states);
}

void RoomPatientDetailsVM::updateLocalPatientDetails(PatientDetailsModel model)
{
    if (_disposed)
        return;
    // `_stored` stays as it is, which is what makes the change count as an unsaved edit.
    formDetails.setValue(DataState<PatientDetailsModel>::withData(std::move(model)));
    _calculateButtonStates();
}

void RoomPatientDetailsVM::setField(const QString &field, const QString &value)
{
    if (!formDetails.value().hasData())
        return;
    PatientDetailsModel model = form();
    if (field == QLatin1String("firstName"))
        model.firstName = value;
    else if (field == QLatin1String("lastName"))
        model.lastName = value;
    else if (field == QLatin1String("mrn"))
        model.mrn = value;
    else if (field == QLatin1String("ssn"))
        model.ssn = value;
    else if (field == QLatin1String("alternateId"))
        model.alternateId = value;
    else if (field == QLatin1String("notificationProfileId"))
        model.notificationProfileId = value;
    else
        return;
    // Text set to the value it already has ends here, so it does not publish the form again.
    if (model == form())
        return;
    updateLocalPatientDetails(std::move(model));
}

void RoomPatientDetailsVM::setDateOfBirth(int year, int month, int day)
{
    if (!formDetails.value().hasData())
        return;
    const auto date = WireDateTime::fromCivil(year, month, day, 0, 0, 0, 0, true);
    // A day for which fromCivil gives no value leaves the form's date unchanged.
    if (!date)
        return;
    PatientDetailsModel model = form();
    model.dateOfBirth = *date;
    updateLocalPatientDetails(std::move(model));
}

void RoomPatientDetailsVM::_beginRequest()
{
    // Set before the request is first awaited, so a second press meanwhile is refused by the
    // checks at the start of each request.
    _requestRunning = true;
    _calculateButtonStates();
}

// Waits for a request and tells in the first value whether the view model may still be used. On
// false the caller must return without touching a member. On true the running flag is cleared but
// the buttons are still busy, so every caller has to recalculate them, directly or through
// _failed.
template <typename T>
QCoro::Task<std::pair<bool, RestResponse<T>>> RoomPatientDetailsVM::_answerOf(QCoro::Task<RestResponse<T>> request)
{
    QPointer<RoomPatientDetailsVM> self(this);
    RestResponse<T> response = co_await request;
    if (!self || _disposed)
        co_return std::pair{false, std::move(response)};
    _requestRunning = false;
    co_return std::pair{true, std::move(response)};
}

template <typename T>
NetworkResponse<T> RoomPatientDetailsVM::_failed(const RestResponse<T> &response)
{
    _calculateButtonStates();
    return NetworkResponse<T>(false, response.statusCode(), response.errorText());
}

// Creates the patient from the form and assigns it to the room. `_admitting` spans the request, so
// that a report of an empty room does not wipe the form and a report of another patient does not
// replace an edited one. It is cleared as soon as the answer is in, before the form is settled.
QCoro::Task<NetworkResponse<QString>> RoomPatientDetailsVM::admitPatient()
{
    if (_disposed || _requestRunning || !formDetails.value().hasData())
        co_return NetworkResponse<QString>(false, 0, notSet);
    // A copy, because the form can change during the wait; it later tells what was saved from what
    // was typed since.
    const PatientDetailsModel details = form();
    _admitting = true;
    _beginRequest();
    auto request = ApiMgr::instance().patientManagementApiClient.createAndAssignPatient(
        _roomId, details.notificationProfileId, details.toDto());
    const auto answer = co_await _answerOf(std::move(request));
    const RestResponse<QString> &response = answer.second;
    if (!answer.first)
        co_return NetworkResponse<QString>::from(response);
    _admitting = false;
    if (!response.isSuccessful() || !response.body()) {
        // Another patient reported meanwhile: the form shows that patient.
        if (_stored.id && form().id != _stored.id) {
            _setNewPatientDetails(_stored);
            _tellAnotherPatient();
        }
        co_return _failed(response);
    }
    // Saved is what was sent; edits typed meanwhile stay in the form, unsaved.
    PatientDetailsModel admitted = details;
    admitted.id = *response.body();
    PatientDetailsModel shown = form();
    shown.id = admitted.id;
    _reported = true;
    _stored = admitted;
    // A reload may have dropped the form during the request; form() is then blank and `shown`
    // means nothing, so the sent patient is used.
    if (!formDetails.value().hasData() || shown == admitted)
        _setNewPatientDetails(admitted);
    else
        formDetails.setValue(DataState<PatientDetailsModel>::withData(std::move(shown)));
    _calculateButtonStates();
    co_return NetworkResponse<QString>(true, response.statusCode(), std::nullopt, *response.body());
}

QCoro::Task<NetworkResponse<void>> RoomPatientDetailsVM::updatePatient()
{
    if (_disposed || _requestRunning || !formDetails.value().hasData() || !form().id)
        co_return NetworkResponse<void>(false, 0, notSet);
    const PatientDetailsModel details = form();
    _beginRequest();
    auto request = ApiMgr::instance().patientManagementApiClient.updatePatientDetails(
        details.notificationProfileId, details.toDto(), *details.id);
    const auto answer = co_await _answerOf(std::move(request));
    const RestResponse<void> &response = answer.second;
    if (!answer.first)
        co_return NetworkResponse<void>::from(response);
    if (!response.isSuccessful())
        co_return _failed(response);
    // Unless another patient was reported meanwhile.
    if (_stored.id == details.id)
        _stored = details;
    _calculateButtonStates();
    co_return NetworkResponse<void>(true, response.statusCode());
}

// Discharges the stored patient, not the form's, so unsaved edits play no part. The id is copied
// because a report during the wait may replace `_stored`.
QCoro::Task<NetworkResponse<void>> RoomPatientDetailsVM::dischargePatient()
{
    if (_disposed || _requestRunning || !_stored.id)
        co_return NetworkResponse<void>(false, 0, notSet);
    const QString patientId = *_stored.id;
    _beginRequest();
    auto request = ApiMgr::instance().patientManagementApiClient.dischargePatient(patientId, _roomId);
    const auto answer = co_await _answerOf(std::move(request));
    const RestResponse<void> &response = answer.second;
    if (!answer.first)
        co_return NetworkResponse<void>::from(response);
    if (!response.isSuccessful())
        co_return _failed(response);
    // The bed may have been given to another patient meanwhile: the answer
    // empties the form only while it still shows the one discharged.
    if (formDetails.value().hasData() && form().id == patientId)
        _setPatientDetails(std::nullopt);
    else
        _calculateButtonStates();
    co_return NetworkResponse<void>(true, response.statusCode());
}

template <typename T>
void RoomPatientDetailsVM::_reportFailure(const NetworkResponse<T> &response)
{
    if (!_disposed && !response.success)
        SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(response);
}

template <typename T>
void RoomPatientDetailsVM::_reportFailureOf(QCoro::Task<NetworkResponse<T>> task)
{
    // The lambda takes the pointer and the task as parameters because those are kept in the
    // coroutine's frame. Captures would live in the temporary lambda, which is gone at the end of
    // this statement while the coroutine still waits.
    [](QPointer<RoomPatientDetailsVM> self, QCoro::Task<NetworkResponse<T>> running) -> QCoro::Task<void> {
        const NetworkResponse<T> response = co_await running;
        if (self)
            self->_reportFailure(response);
    }(this, std::move(task));
}

void RoomPatientDetailsVM::onAdmitPressed()
{
    // A refused admit comes back as a failure as well, so it is reported like a failed request.
    _reportFailureOf(admitPatient());
}

void RoomPatientDetailsVM::onUpdatePressed()
{
    _reportFailureOf(updatePatient());
}

void RoomPatientDetailsVM::onDischargePressed()
{
    _reportFailureOf(dischargePatient());
}

// Starts over: the form and any edits in it are dropped, and the buttons stay hidden until the
// room is reported again. All flags are set before reloadData, so a state published during that
// call already meets them.
void RoomPatientDetailsVM::reloadPatientDetails()
{
    if (_disposed)
        return;
    formDetails.setValue(DataState<PatientDetailsModel>::loading());
    _reported = false;
    _ownReloadRunning = true;
    _calculateButtonStates();
    _assignments->reloadData(_roomId);
}

// Loads the assignments again but, unlike reloadPatientDetails, keeps the form and its edits. The
// error beside the form stays until a state without an error for this room arrives.
void RoomPatientDetailsVM::retryAssignments()
{
    if (_disposed)
        return;
    _ownReloadRunning = true;
    _assignments->reloadData(_roomId);
}

void RoomPatientDetailsVM::reloadProfileSettings()
{
    if (_disposed)
        return;
    profilesData.setValue(DataState<std::vector<NotificationProfileDescriptionDto>>::loading());
    // The outcome returns through the settings subscription, which runs _onProfilesUpdated.
    _settings->refresh();
}

QCoro::Task<void> RoomPatientDetailsVM::_onProfilesUpdated()
{
    if (_disposed)
        co_return;
    using Profiles = std::vector<NotificationProfileDescriptionDto>;
    // Raised before the state is looked at, so settings that turn to loading or fail also cancel a
    // lookup still under way.
    const quint64 generation = ++_profilesGeneration;
    const auto settings = _settings->settingsState.value();
    if (!settings.hasData()) {
        // A state with neither data nor error is still loading and leaves the list as it is.
        if (settings.hasError())
            profilesData.setValue(DataState<Profiles>::withError(settings.error(), settings.statusCode()));
        co_return;
    }
    QStringList ids;
    for (const LocationNotificationRoleSettingDto &definition : settings.data()->profileDefinitions)
        ids << QString::fromStdString(definition.notificationProfileId);
    QPointer<RoomPatientDetailsVM> self(this);
    auto request = ApiMgr::instance().notificationServiceApiClient.getNotificationProfilesByIds(ids);
    const RestResponse<Profiles> response = co_await request;
    // The latest-started lookup wins.
    if (!self || _disposed || generation != _profilesGeneration)
        co_return;
    if (!response.isSuccessful() || !response.body()) {
        profilesData.setValue(
            DataState<Profiles>::withError(response.errorText().value_or(QString()), response.statusCode()));
        co_return;
    }
    Profiles profiles = *response.body();
    const QString defaultName = LocalizationInitializer::instance().appStrings().defaultProfileEntry();
    // The empty id matches the form's empty text for the default profile. Added last, the entry
    // does not shift the positions of the fetched ones.
    profiles.push_back(NotificationProfileDescriptionDto{.id = "", .name = ("[" + defaultName + "]").toStdString()});
    profilesData.setValue(DataState<Profiles>::withData(std::move(profiles)));
}

// Ends all publishing and gives back both repositories. It may be called by the owner and again by
// the destructor; the second call does nothing.
void RoomPatientDetailsVM::dispose()
{
    if (_disposed)
        return;
    // Set first, so a callback during the teardown returns early. Both repository pointers are
    // null afterwards, which is why methods test this flag before using them.
    _disposed = true;
    formDetails.dispose();
    _loadError.dispose();
    buttonStates.dispose();
    profilesData.dispose();
    _assignments->assignmentsState.removeListener(_assignmentsListener);
    _assignments->removeLocations({_roomId});
    std::exchange(_assignments, nullptr)->release();
    _subscriptions.dispose();
    std::exchange(_settings, nullptr)->release();
}
