#pragma once

// Topology-service records: extracts of the location tree, the roles of a location,
// the locations whose public announcements the user follows, and the request for the
// topology of chosen locations.

#include "api/wire/NotificationServiceEnums.h"
#include "api/wire/WireEnum.h"
#include "api/wire/WireRecord.h"

// The topology module's copy of `LocationType` (same members as LocationType and
// HistoryLocationType; convert with wireEnumConvert).
KORIMBA_WIRE_ENUM_NAMED(TopologyLocationType, "LocationType", topologyLocationType, KORIMBA_LOCATION_TYPE_MEMBERS)

#define KORIMBA_ENTERPRISE_DTO_FIELDS(F) \
    F(Text, id)                            \
    F(Text, name)
KORIMBA_WIRE_RECORD(EnterpriseDto, KORIMBA_ENTERPRISE_DTO_FIELDS)

#define KORIMBA_FACILITY_DTO_FIELDS(F) \
    F(Text, id)                          \
    F(Text, name)
KORIMBA_WIRE_RECORD(FacilityDto, KORIMBA_FACILITY_DTO_FIELDS)

#define KORIMBA_UNIT_DTO_FIELDS(F) \
    F(Text, id)                      \
    F(Text, facilityId)              \
    F(Text, name)
KORIMBA_WIRE_RECORD(UnitDto, KORIMBA_UNIT_DTO_FIELDS)

// A room names no unit; the operation that returns it decides which rooms come.
#define KORIMBA_ROOM_DTO_FIELDS(F) \
    F(Text, id)                      \
    F(Text, name)
KORIMBA_WIRE_RECORD(RoomDto, KORIMBA_ROOM_DTO_FIELDS)

// Users of a TopologyDto group its roles by `idOfLocation`.
#define KORIMBA_ROLE_DTO_FIELDS(F)          \
    F(Text, id)                               \
    F(Text, name)                             \
    F(Text, idOfLocation)                     \
    F(Enum<TopologyLocationType>, type)       \
    F(OptBool, isFullAccess)
KORIMBA_WIRE_RECORD(RoleDto, KORIMBA_ROLE_DTO_FIELDS)

#define KORIMBA_TOPOLOGY_DTO_FIELDS(F)  \
    F(OptRecord<EnterpriseDto>, enterprise) \
    F(List<FacilityDto>, facilities)        \
    F(List<UnitDto>, units)                 \
    F(List<RoomDto>, rooms)                 \
    F(List<RoleDto>, roles)
KORIMBA_WIRE_RECORD(TopologyDto, KORIMBA_TOPOLOGY_DTO_FIELDS)

// The integer value of `type` is a segment of the location's public-announcement topic.
#define KORIMBA_LOCATION_ID_AND_TYPE_DTO_FIELDS(F) \
    F(Text, id)                                      \
    F(Enum<TopologyLocationType>, type)
KORIMBA_WIRE_RECORD(LocationIdAndTypeDto, KORIMBA_LOCATION_ID_AND_TYPE_DTO_FIELDS)

#define KORIMBA_MY_ASSIGNMENTS_REQUEST_DTO_FIELDS(F) F(TextList, locationIds)
KORIMBA_WIRE_WRITE_ONLY_RECORD(MyAssignmentsRequestDto, KORIMBA_MY_ASSIGNMENTS_REQUEST_DTO_FIELDS)
