#pragma once

#include "api/wire/PatientRecords.h"
#include "api/wire/TopologyRecords.h"
#include "support/AppTestEnvironment.h"
#include "support/BrokerLauncher.h"
#include "support/FakeBackend.h"
#include "support/MqttTestClient.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace testsupport {

// The program signed in as "nurse.one" with its notification service on a
// real broker, and a fake back end that answers the location screens from a
// small world: a topology, the user's subscriptions, the active
// notifications of locations, the patients of rooms and the profiles of a
// room. Subscription writes and patient writes change the world and answer
// like the server; nothing is published unless a test publishes it.
class LocationWorld
{
public:
    // Starts the broker and the back end and signs in; false, with
    // errorText(), when one of them failed.
    bool start();
    QString errorText() const { return _error; }

    static const QString me;

    // "api/user/nurse.one/subscription"
    static QString subscriptionTopic();
    bool publish(const QString &topic, const nlohmann::ordered_json &payload);
    // An assign (0), discharge (1) or update (2) on the room's patient topic.
    bool publishPatientChange(const QString &locationId, const QString &patientId, int updateType);

    // An enterprise "e1" with facility "f1" ("Main"), unit "u1" ("Ward 1"),
    // rooms "r1".."rN" ("Room 1".."Room N"), and a "Nurse" role at each
    // location (the unit's has type room, and a "Charge" role of type unit).
    void useSmallTopology(int rooms = 3);
    // As a hospital's ward list: enterprise "e1", facility "f1", units "u1"
    // and "u2" with a "Nurse" and a "Charge Nurse" role of type unit and a
    // "Bedside Nurse" of type room, and rooms "r301".."r303", "icu1", "icu2".
    void useTwoUnitTopology();

    static nlohmann::ordered_json listItem(const QString &id, const QString &locationId, int activeState);
    // A busy location: `active` notifications "a1".."aN" and `past` history
    // entries "h1".."hN" ("Past notification N").
    void fillLocation(const QString &locationId, int active, int past);
    static AssignedPatientDetailsDto patient(const QString &patientId, const QString &locationId,
                                             const QString &firstName, const QString &lastName);

    // Requests the back end saw for the method and path.
    int count(const QByteArray &method, const QByteArray &path) const;
    QList<nlohmann::ordered_json> bodies(const QByteArray &method, const QByteArray &path) const;

    BrokerLauncher broker;
    FakeBackend backend;
    AppTestEnvironment env;
    MqttTestClient publisher;

    TopologyDto topology;
    // locationId, roleId, isRoomOrLowerLevel
    QList<std::tuple<QString, QString, bool>> subscriptions;
    QHash<QString, QList<nlohmann::ordered_json>> notifications;
    QList<AssignedPatientDetailsDto> patients;
    // The profile ids the room settings list, and the names the lookup gives.
    QStringList roomProfileIds{QStringLiteral("prof-a")};
    QHash<QString, QString> profileNames{{QStringLiteral("prof-a"), QStringLiteral("Cardiology")}};

    // Delays, in ms, of the next answers to a method and path (first first).
    QHash<QByteArray, QList<int>> delays;
    // Statuses that replace the next answers to a method and path.
    QHash<QByteArray, QList<int>> failures;

private:
    FakeAnswer _answer(const QByteArray &key, const QByteArray &json);
    void _routes();
    QString _error;
    int _nextPatient = 1;
};

} // namespace testsupport
