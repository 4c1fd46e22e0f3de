#pragma once

#include "core/Outcome.h"

#include <QString>

// The hosting web page of a web build; a desktop build has none.
class WebHelper
{
public:
    // Always a failure here: "Web APIs not available on this platform".
    static Outcome<QString> href();
};
