// The host's methods as the core calls them: one free function per method of
// "com/quillborn/velmora/JNIHelper". Each build provides one implementation
// (desktop/ records the calls; a JNI build forwards them).
#pragma once

#include <optional>
#include <string>

int PCGetPlatform();
std::string PCGetCountryCode();
void PCTrackEventDDNA(const std::string& name, const std::string& params);
void PCTrackEvent(const std::string& name, const std::string& params);
void PCEngagementWithDecisionPoint(const std::string& point, const std::string& params);
void PCKochavaEvent(const std::string& name);
void PCRateApp();
void PCMoreApps();
void PCInviteFriends();
void PCShare(const std::string& text);
void PCShareEmail();
void PCShareSMS();
void PCShareFacebook();
void PCSendFeedback();
void PCNotifyConsent(int value);
void PCRequestData();

// The platform code the desktop host answers without an override.
inline constexpr int DESKTOP_PLATFORM_CODE = 3;

// What the host answers to the two questions (--host-platform, --host-country);
// nullopt returns to the host's own answer.
void setHostPlatformOverride(std::optional<int> platform);
void setHostCountryOverride(std::optional<std::string> countryCode);
