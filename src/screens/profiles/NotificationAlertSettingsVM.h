#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "core/DataState.h"
#include "core/NotificationAlertSettingsModel.h"
#include "core/PropertyNotifier.h"
#include "core/SaveButtonState.h"
#include "core/SubscriptionDisposables.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>

class AllCustomCategoriesRepo;
class NotificationProfileSettingsRepo;

// The alert settings of one category in one profile: a local copy that the
// screen edits and the copy last read from the server. Reloads move only the
// server copy while there are unsaved edits.
class NotificationAlertSettingsVM : public QObject, public SubscriptionDisposables
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the alert settings route")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY settingsChanged)
    // The local settings by setting kind (member names of
    // NotificationSettingType): behaviour and display mode as their texts
    // (empty for none), the ringtone as a sound id or null, the rest as
    // numbers and flags.
    Q_PROPERTY(QVariantMap values READ values NOTIFY settingsChanged)
    Q_PROPERTY(bool isDisabled READ isDisabled NOTIFY settingsChanged)
    Q_PROPERTY(int saveButtonState READ saveButtonStateValue NOTIFY saveButtonStateChanged)
    // {text, key} per choice, the key that of the enum member's drop-down entry.
    Q_PROPERTY(QVariantList behaviorOptions READ behaviorOptions CONSTANT)
    Q_PROPERTY(QVariantList displayModeOptions READ displayModeOptions CONSTANT)
public:
    NotificationAlertSettingsVM(QString profileId, QString categoryId, QObject *parent = nullptr);
    ~NotificationAlertSettingsVM() override;

    const QString profileId;
    const QString categoryId;

    MyValueNotifier<DataState<NotificationAlertSettingsModel>> localSettings{
        DataState<NotificationAlertSettingsModel>::loading()};
    PropertyNotifier<SaveButtonState> saveButtonState{this, &NotificationAlertSettingsVM::saveButtonStateChanged,
                                                      SaveButtonState::disabled};
    const NotificationAlertSettingsModel &serverSettings() const { return _serverSettings; }
    bool hasUnsavedChanges() const;

    QString title() const;
    QmlDataState dataState() const { return QmlDataState::from(localSettings.value()); }
    QVariantMap values() const;
    bool isDisabled() const;
    int saveButtonStateValue() const { return int(saveButtonState.value()); }
    QVariantList behaviorOptions() const;
    QVariantList displayModeOptions() const;

    Q_INVOKABLE QString label(const QString &settingKind) const;
    Q_INVOKABLE QString tooltip(const QString &settingKind) const;

    // `settingKind`: a member name of NotificationSettingType.
    Q_INVOKABLE void setSettingValue(const QString &settingKind, const QVariant &value);
    void setSettingValue(NotificationSettingType settingType, const QVariant &value);
    Q_INVOKABLE void save() { saveUpdatedSetting(); }
    QCoro::Task<bool> saveUpdatedSetting();
    Q_INVOKABLE void refresh();
    // False, doing nothing, while there are unsaved edits; else leaves.
    Q_INVOKABLE bool onGoBack();
    // The back arrow: leaves, or asks about the unsaved edits.
    Q_INVOKABLE void goBackOrAsk();

    void dispose() override;

signals:
    void settingsChanged();
    void saveButtonStateChanged();
    void titleChanged();

private:
    QCoro::Task<void> _getCategorySettings();
    void _calculateSaveButtonState();

    std::shared_ptr<NotificationProfileSettingsRepo> _profileSettingsRepo;
    // A custom category's name, for the title.
    std::shared_ptr<AllCustomCategoriesRepo> _customCategoriesRepo;
    quint64 _customCategoriesListener = 0;
    NotificationAlertSettingsModel _serverSettings;
    // Only the answer of the load started last is taken.
    quint64 _loadGeneration = 0;
    bool _saving = false;
    bool _disposed = false;
};
