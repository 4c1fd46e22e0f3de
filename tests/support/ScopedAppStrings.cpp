/*
 * Swaps the process-wide strings and puts the saved ones back on destruction, so nested instances
 * must end in reverse order.
 */
#include "support/ScopedAppStrings.h"

#include "core/LocalizationInitializer.h"

namespace testsupport {

ScopedAppStrings::ScopedAppStrings(std::shared_ptr<const AppStrings> strings)
    : _previous(LocalizationInitializer::instance().appStringsPtr())
{
    LocalizationInitializer::instance().setAppStrings(std::move(strings));
}

ScopedAppStrings::~ScopedAppStrings()
{
    LocalizationInitializer::instance().setAppStrings(_previous);
}

} // namespace testsupport
