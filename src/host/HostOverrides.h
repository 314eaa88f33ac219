// The answers the host is told to give instead of its own (--host-platform,
// --host-country, --reduced-motion), kept once for whichever host this build
// has; the setters are declared with the host's methods in
// src/core/PlatformBridge.h and src/core/AccessibilityHost.h.
#pragma once

#include <optional>
#include <string>

const std::optional<int>& hostPlatformOverride();
const std::optional<std::string>& hostCountryOverride();
bool reducedMotionOverride();
