// The deployment's addresses and contact, read from the settings store with the
// defaults of the packaged deployment (their keys and defaults are rows of
// SettingKeys.h); tests and deployments override them with ordinary settings.
// The reaction service's default runs beside the desktop app on loopback
// (scripts/run), and the terms screen's two pages ship with the app
// (content/web/), so they show without a network.
#pragma once

#include <string>

namespace DeploymentSettings {

// Names the reaction service when no setting does, before the default.
constexpr const char* REACTION_SERVICE_URL_VARIABLE = "VELMORA_REACTION_SERVICE_URL";

// Each is the stored string, or the default when it is absent or empty; the
// reaction service's address falls back to $VELMORA_REACTION_SERVICE_URL first.
std::string reactionServiceUrl();
std::string storyPageUrl();
std::string licenseUrl();
std::string adConsentUrl();
std::string supportEmail();

} // namespace DeploymentSettings
