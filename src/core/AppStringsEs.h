#pragma once

#include "core/AppStrings.h"

// The Spanish texts of KORIMBA_APP_STRINGS.
class AppStringsEs final : public AppStrings
{
public:
    AppStringsEs() : AppStrings(QStringLiteral("es")) {}

    KORIMBA_APP_STRINGS_OVERRIDES
};
