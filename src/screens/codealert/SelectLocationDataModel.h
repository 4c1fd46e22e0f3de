#pragma once

#include "api/wire/TopologyRecords.h"

#include <QString>
#include <optional>
#include <vector>

// The code-alert form's choice of location, replaced as a whole on every
// change. A list that is none has not been loaded for the current choice.
struct SelectLocationDataModel
{
    std::optional<QString> enterpriseId;
    std::optional<QString> enterpriseName;
    std::optional<FacilityDto> facility;
    std::optional<UnitDto> unit;
    std::optional<RoomDto> room;
    std::optional<std::vector<FacilityDto>> facilities;
    std::optional<std::vector<UnitDto>> units;
    std::optional<std::vector<RoomDto>> rooms;

    SelectLocationDataModel copyWith(std::optional<std::vector<FacilityDto>> newFacilities,
                                     std::optional<std::vector<UnitDto>> newUnits,
                                     std::optional<std::vector<RoomDto>> newRooms) const
    {
        SelectLocationDataModel copy = *this;
        copy.facilities = std::move(newFacilities);
        copy.units = std::move(newUnits);
        copy.rooms = std::move(newRooms);
        return copy;
    }

    bool operator==(const SelectLocationDataModel &) const = default;
};
