// An empty stored value falls back too: a deployment that blanks an address
// would otherwise send requests to nowhere.
#include "src/core/DeploymentSettings.h"

#include "engine/platform/Settings.h"
#include "src/core/SettingKeys.h"

#include <cstdlib>

namespace DeploymentSettings {

namespace {
std::string read(const setting::Key<setting::Text>& key) {
    std::string value = setting::read(engine::Settings::instance(), key);
    return value.empty() ? std::string(key.fallback) : value;
}
} // namespace

std::string reactionServiceUrl() {
    const auto& key = setting::REACTION_SERVICE_URL;
    std::string stored = engine::Settings::instance().getString(key.name, "");
    if (!stored.empty()) {
        return stored;
    }
    // A machine that runs the app beside something else on the default port
    // (tests beside scripts/run) names a service of its own here.
    const char* given = std::getenv(REACTION_SERVICE_URL_VARIABLE);
    return given && *given ? std::string(given) : std::string(key.fallback);
}

std::string storyPageUrl() {
    return read(setting::STORY_PAGE_URL);
}

std::string licenseUrl() {
    return read(setting::LICENSE_URL);
}

std::string adConsentUrl() {
    return read(setting::AD_CONSENT_URL);
}

std::string supportEmail() {
    return read(setting::SUPPORT_EMAIL);
}

} // namespace DeploymentSettings
