/*
 * Mirrors the abstract roles of one profile into a list for QML and passes additions and removals
 * to the profile's settings repository. Setting the profile id acquires the repository and
 * subscribes to its state; until then the list gets no data and role changes fail. The list is
 * filled only from published states: addRole() and deleteRole() return the repository's response
 * and leave the list alone. The dialogs call these two methods through guarded pointers.
 */
#include "screens/profiles/NotificationProfileAbstractRolesVM.h"

#include "core/LocalizationInitializer.h"
#include "repositories/NotificationProfileSettingsRepo.h"
#include "screens/profiles/AddRoleDialogVM.h"
#include "screens/widgets/LoadingAlertDialogVM.h"

#include <QPointer>

NotificationProfileAbstractRolesVM::NotificationProfileAbstractRolesVM(QObject *parent) : QObject(parent)
{
    roleList.notifier().addListener(this, [this] { emit rolesChanged(); });
}

NotificationProfileAbstractRolesVM::~NotificationProfileAbstractRolesVM()
{
    dispose();
}

void NotificationProfileAbstractRolesVM::setProfileId(const QString &profileId)
{
    // The repository pointer doubles as the mark that an id was accepted. An empty id is passed
    // over without using up that one chance, so a real id can still follow.
    if (_profileSettingsRepo || _disposed || profileId.isEmpty())
        return;
    _profileId = profileId;
    _profileSettingsRepo = NotificationProfileSettingsRepo::acquire(profileId);
    // The current state is taken at once, so the list does not have to wait for the next change.
    _onProfileData(_profileSettingsRepo->settingsState.value());
    subscriptions.add(_profileSettingsRepo->settingsState.stream().listen(
        this, [this](const DataState<NotificationProfileSettingsDto> &state) { _onProfileData(state); }));
    emit profileIdChanged();
}

void NotificationProfileAbstractRolesVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    SubscriptionDisposables::dispose();
    if (_profileSettingsRepo)
        _profileSettingsRepo->release();
    roleList.dispose();
}

QStringList NotificationProfileAbstractRolesVM::roles() const
{
    const auto &data = roleList.state().data();
    return data ? QStringList(data->begin(), data->end()) : QStringList();
}

void NotificationProfileAbstractRolesVM::_onProfileData(const DataState<NotificationProfileSettingsDto> &state)
{
    if (_disposed)
        return;
    // The error is tested before the data, so a state that carries both is shown as an error.
    if (state.hasError()) {
        roleList.setError(state.error(), state.statusCode());
    } else if (!state.data()) {
        roleList.setLoading();
    } else {
        QList<QString> names;
        for (const std::string &role : state.data()->abstractRoles)
            names.append(QString::fromStdString(role));
        roleList.set(names);
    }
}

void NotificationProfileAbstractRolesVM::refresh()
{
    if (!_profileSettingsRepo || _disposed)
        return;
    // Only the loading state is set here; the names come back through the subscription when the
    // repository publishes its next state.
    roleList.setLoading();
    _profileSettingsRepo->refresh();
}

QCoro::Task<NetworkResponse<void>> NotificationProfileAbstractRolesVM::addRole(QString name)
{
    // The local copy keeps the repository object alive until the request ends, even if the view
    // model is destroyed meanwhile. Without a profile the call fails at once with status 0.
    auto repo = _profileSettingsRepo;
    if (!repo)
        co_return NetworkResponse<void>(false, 0, QStringLiteral("No profile"));
    co_return co_await repo->addRole(std::move(name));
}

QCoro::Task<NetworkResponse<void>> NotificationProfileAbstractRolesVM::deleteRole(QString name)
{
    auto repo = _profileSettingsRepo;
    if (!repo)
        co_return NetworkResponse<void>(false, 0, QStringLiteral("No profile"));
    co_return co_await repo->deleteRole(std::move(name));
}

void NotificationProfileAbstractRolesVM::showNewRoleDialog()
{
    // The dialog can outlive this object; a name confirmed after that gets a failed response
    // instead of a call on a dead object.
    QPointer<NotificationProfileAbstractRolesVM> self(this);
    AddRoleDialogVM::show([self](QString name) -> QCoro::Task<NetworkResponse<void>> {
        if (!self)
            co_return NetworkResponse<void>(false, 0, QStringLiteral("Closed"));
        co_return co_await self->addRole(std::move(name));
    });
}

void NotificationProfileAbstractRolesVM::showRoleDeleteConfirmation(const QString &name)
{
    const AppStrings &s = LocalizationInitializer::instance().appStrings();
    QPointer<NotificationProfileAbstractRolesVM> self(this);
    // The name is escaped before the bold tags go round it, so A&B is displayed as typed. The
    // question is first built with the control character \x01 in the name's place and escaped as a
    // whole; only then does the bold name replace the character, because escaping afterwards would
    // show the tags as text.
    const QString bold = QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b>");
    LoadingAlertDialogVM::show({
        .title = s.removeRoleTitle(),
        .onConfirm = [self, name]() -> QCoro::Task<NetworkResponse<void>> {
            if (!self)
                co_return NetworkResponse<void>(false, 0, QStringLiteral("Closed"));
            co_return co_await self->deleteRole(name);
        },
        .contentComponent = QStringLiteral("screens/profiles/RichTextContent.qml"),
        // The question with the name in bold; everything else stays plain text.
        .contentProperties =
            {{QStringLiteral("richText"),
              s.removeRoleQuestion(QStringLiteral("\x01")).toHtmlEscaped().replace(QStringLiteral("\x01"), bold)},
             {QStringLiteral("plainText"), s.removeRoleQuestion(name)}},
        .confirmText = s.profileDelete(),
        .confirmTextStyle = LoadingAlertDialogVM::ConfirmTextStyle::Error,
    });
}
