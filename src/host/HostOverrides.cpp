#include "src/host/HostOverrides.h"

#include "src/core/AccessibilityHost.h"
#include "src/core/PlatformBridge.h"

namespace {

std::optional<int> platformOverride;
std::optional<std::string> countryOverride;
bool reducedMotionAsked = false;

} // namespace

void setHostPlatformOverride(std::optional<int> platform) {
    platformOverride = platform;
}

void setHostCountryOverride(std::optional<std::string> countryCode) {
    countryOverride = std::move(countryCode);
}

void setReducedMotionOverride(bool reduced) {
    reducedMotionAsked = reduced;
}

const std::optional<int>& hostPlatformOverride() {
    return platformOverride;
}

const std::optional<std::string>& hostCountryOverride() {
    return countryOverride;
}

bool reducedMotionOverride() {
    return reducedMotionAsked;
}
