#pragma once

#include "core/AppStrings.h"

// The English texts of KORIMBA_APP_STRINGS.
class AppStringsEn final : public AppStrings
{
public:
    AppStringsEn() : AppStrings(QStringLiteral("en")) {}

    KORIMBA_APP_STRINGS_OVERRIDES
};
