#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/NetworkResponse.h"
#include "core/PropertyNotifier.h"

#include <QCoroTask>

// The form of a new public announcement for one location: its title and
// message, and the create button's state. Posts the announcement to the
// unified consumer, which distributes it; the location's list hears of it
// through its announcement topic.
class CreatePublicAnnouncementVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the new-announcement screen's route")
    Q_PROPERTY(QString locationId READ locationId CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(ButtonState buttonState READ buttonStateValue NOTIFY buttonStateChanged)
public:
    enum class ButtonState { disabled, enabled, loading };
    Q_ENUM(ButtonState)

    explicit CreatePublicAnnouncementVM(QString locationId, QObject *parent = nullptr);

    PropertyNotifier<QString> titleText{this, &CreatePublicAnnouncementVM::titleChanged, QString()};
    PropertyNotifier<QString> messageText{this, &CreatePublicAnnouncementVM::messageChanged, QString()};
    PropertyNotifier<ButtonState> buttonState{this, &CreatePublicAnnouncementVM::buttonStateChanged,
                                              ButtonState::disabled};

    const QString &locationId() const { return _locationId; }
    QString title() const { return titleText.value(); }
    QString message() const { return messageText.value(); }
    ButtonState buttonStateValue() const { return buttonState.value(); }

    Q_INVOKABLE void setTitle(const QString &text);
    Q_INVOKABLE void setMessage(const QString &text);

    // Posts the announcement: ok with status 0, or the failed post's status
    // and error. Nothing is sent while either text is blank or a post runs.
    QCoro::Task<NetworkResponse<void>> createAnnouncement();
    // The create button: closes the form after a post, or says why it failed
    // and keeps what was typed. A press while a post runs does nothing.
    Q_INVOKABLE void onCreateClicked() { _tryCreateAnnouncement(); }

    void dispose();

signals:
    void titleChanged();
    void messageChanged();
    void buttonStateChanged();

private:
    void _updateButtonState();
    QCoro::Task<void> _tryCreateAnnouncement();

    const QString _locationId;
    bool _posting = false;
};
