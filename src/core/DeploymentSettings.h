// The deployment's addresses and contact, read from the settings store with the
// defaults of the packaged deployment; tests and deployments override them with
// ordinary settings.
#pragma once

#include <string>

namespace DeploymentSettings {

inline constexpr const char* REACTION_SERVICE_URL_KEY = "reactionServiceUrl";
inline constexpr const char* STORY_PAGE_URL_KEY = "storyPageUrl";
inline constexpr const char* LICENSE_URL_KEY = "licenseUrl";
inline constexpr const char* AD_CONSENT_URL_KEY = "adConsentUrl";
inline constexpr const char* SUPPORT_EMAIL_KEY = "supportEmail";

// The reaction service runs beside the desktop app on loopback (scripts/run-app).
inline constexpr const char* DEFAULT_REACTION_SERVICE_URL = "http://127.0.0.1:8088";
inline constexpr const char* DEFAULT_STORY_PAGE_URL = "https://velmora.app";
// The terms screen's two pages ship with the app (content/web/), so they show
// without a network; content names are looked up through the search paths.
inline constexpr const char* DEFAULT_LICENSE_URL = "web/license";
inline constexpr const char* DEFAULT_AD_CONSENT_URL = "web/ad_consent";
inline constexpr const char* DEFAULT_SUPPORT_EMAIL = "support@velmora.app";

// Each is the stored string, or the default when it is absent or empty.
std::string reactionServiceUrl();
std::string storyPageUrl();
std::string licenseUrl();
std::string adConsentUrl();
std::string supportEmail();

} // namespace DeploymentSettings
