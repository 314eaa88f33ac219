// The answers the host is told to give instead of its own (--host-platform,
// --host-country), kept once for whichever host this build has; the setters
// are declared with the host's methods in src/core/PlatformBridge.h.
#pragma once

#include <optional>
#include <string>

const std::optional<int>& hostPlatformOverride();
const std::optional<std::string>& hostCountryOverride();
