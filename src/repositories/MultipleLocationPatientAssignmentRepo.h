#pragma once

#include "api/mqtt/ApiDataUpdateNotification.h"
#include "core/DataState.h"
#include "core/InsertionOrderedMap.h"
#include "core/MyValueNotifier.h"
#include "repositories/LocationLoads.h"
#include "repositories/MultiLocationAssignmentsData.h"
#include "repositories/RepoBase.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The patient assigned to each location that screens show, or that it has
// none. Screens add the locations they show and remove them when they
// close; a location is loaded when its first screen adds it and followed on
// its patient topic, where admissions, changes and discharges are told,
// until its last screen removes it. The users of a location are counted by
// the counts of its topic. Assignments are changed in place, so one update
// costs the same however many locations are held.
class MultipleLocationPatientAssignmentRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    static std::shared_ptr<MultipleLocationPatientAssignmentRepo> acquire();

    explicit MultipleLocationPatientAssignmentRepo(InternalTag);
    ~MultipleLocationPatientAssignmentRepo() override;

    // Loading until the first load ends; then data or a load's error, and
    // data after every discharge. A location added while already followed
    // publishes nothing: its screen reads the current value (a location
    // whose own last load failed is loaded again).
    MyValueNotifier<DataState<MultiLocationAssignmentsData>> assignmentsState{
        DataState<MultiLocationAssignmentsData>::loading()};

    // One more user of each id (an id given twice counts twice). Unusable
    // ids are logged and skipped.
    void addLocations(const QStringList &locationIds);
    // One user less of each id; at none its topic goes and it leaves the
    // next published value. An id not followed is logged.
    void removeLocations(const QStringList &locationIds);

    // Reloads one followed location (after a screen changed its patient);
    // whether the load succeeded.
    QCoro::Task<bool> reloadData(QString locationId);

    int referenceCountOf(const QString &locationId) const;
    // Whether a load has answered the location since it was added (the
    // published data also tells whether its own last load failed).
    bool hasAnswered(const QString &locationId) const { return _held.instance().loads.hasAnswered(locationId); }
    // The error of its own last load, kept until its own next load succeeds
    // (also while the published state is an error without data).
    const LocationLoadStates::Error *loadErrorOf(const QString &locationId) const
    {
        return _held.instance().loads.errorOf(locationId);
    }

    // ["api", "locations", id, "patient"] as a topic; none for an id that is
    // no safe segment.
    static std::optional<QString> patientTopic(const QString &locationId);

    // One message on a location's patient topic.
    void handlePatientUpdate(const ApiDataUpdateNotification &message);

protected:
    void disposeRepo() override;

private:
    // The given locations, or every followed one when none are given.
    QCoro::Task<bool> _loadPatientDataForLocation(QStringList locationIds = {});

    // The published instance: every followed location, kept across a load's
    // error state (the next change publishes it again).
    MultiLocationAssignmentsData _held;
    LocationLoads _loads;
};
