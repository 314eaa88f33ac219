// An empty stored value falls back too: a deployment that blanks an address
// would otherwise send requests to nowhere.
#include "src/core/DeploymentSettings.h"

#include "engine/platform/Settings.h"

namespace DeploymentSettings {

namespace {
std::string read(const char* key, const char* fallback) {
    std::string value = engine::Settings::instance().getString(key, fallback);
    return value.empty() ? fallback : value;
}
} // namespace

std::string reactionServiceUrl() {
    return read(REACTION_SERVICE_URL_KEY, DEFAULT_REACTION_SERVICE_URL);
}

std::string storyPageUrl() {
    return read(STORY_PAGE_URL_KEY, DEFAULT_STORY_PAGE_URL);
}

std::string licenseUrl() {
    return read(LICENSE_URL_KEY, DEFAULT_LICENSE_URL);
}

std::string adConsentUrl() {
    return read(AD_CONSENT_URL_KEY, DEFAULT_AD_CONSENT_URL);
}

std::string supportEmail() {
    return read(SUPPORT_EMAIL_KEY, DEFAULT_SUPPORT_EMAIL);
}

} // namespace DeploymentSettings
