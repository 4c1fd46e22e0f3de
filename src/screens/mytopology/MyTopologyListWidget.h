#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

class MyTopologyListVM;

// The topology list as a part of a screen: its view model, made for the
// screen that shows it and disposed with that screen.
class MyTopologyListWidget
{
public:
    static std::unique_ptr<MyTopologyListVM> route(bool configuration, std::optional<QString> facilityId = std::nullopt,
                                                   std::optional<QString> unitId = std::nullopt);
};
