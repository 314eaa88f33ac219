// Desktop and headless host: every call is recorded in the effects log as the
// host would receive it; sharing, feedback and data requests get desktop stand-ins.
#include "src/core/PlatformBridge.h"

#include "engine/base/Json.h"
#include "engine/platform/EffectsLog.h"
#include "src/host/HostOverrides.h"
#include "src/host/desktop/DesktopHost.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Each entry of jsonArgs must already be JSON, since the array is added raw: strings go through
// jsonQuote and numbers through to_string. PCNotifyConsent(1) therefore records args [1], and
// PCKochavaEvent("a") records ["a"].
void recordCall(std::string_view method, const std::vector<std::string>& jsonArgs) {
    engine::JsonObjectWriter members;
    members.addString("call", method).addRaw("args", engine::jsonArray(jsonArgs));
    engine::EffectsLog::instance().record("host", members.members());
}

void recordCall(std::string_view method) {
    recordCall(method, {});
}

} // namespace

int PCGetPlatform() {
    recordCall("getPlatform");
    return hostPlatformOverride().value_or(DESKTOP_PLATFORM_CODE);
}

std::string PCGetCountryCode() {
    recordCall("getCountryCode");
    return hostCountryOverride() ? *hostCountryOverride() : desktopLocaleCountry();
}

// params is logged as one quoted string, so JSON passed in it appears escaped and not as a nested
// object.
void PCTrackEventDDNA(const std::string& name, const std::string& params) {
    recordCall("trackEventDDNA", {engine::jsonQuote(name), engine::jsonQuote(params)});
}

void PCTrackEvent(const std::string& name, const std::string& params) {
    recordCall("trackEvent", {engine::jsonQuote(name), engine::jsonQuote(params)});
}

void PCEngagementWithDecisionPoint(const std::string& point, const std::string& params) {
    recordCall("engagementWithDecisionPoint",
               {engine::jsonQuote(point), engine::jsonQuote(params)});
}

void PCKochavaEvent(const std::string& name) {
    recordCall("kochavaEvent", {engine::jsonQuote(name)});
}

// Leaves two records, the analytics event first and the rateApp call second; PCShare keeps the
// same order.
void PCRateApp() {
    PCTrackEventDDNA("rateTheApp", "");
    recordCall("rateApp");
}

void PCMoreApps() {
    recordCall("moreApps");
}

void PCInviteFriends() {
    recordCall("inviteFriends");
}

void PCShare(const std::string& text) {
    PCTrackEventDDNA("share", "");
    recordCall("share", {engine::jsonQuote(text)});
    copyToDesktopClipboard(text);
}

void PCShareEmail() {
    recordCall("shareEmail");
}

void PCShareSMS() {
    recordCall("shareSMS");
}

void PCShareFacebook() {
    recordCall("shareFacebook");
}

void PCSendFeedback() {
    recordCall("sendFeedback", {engine::jsonQuote("YES")});
    openFeedbackMail();
}

void PCNotifyConsent(int value) {
    recordCall("notifyConsent", {std::to_string(value)});
}

// The record is written before the export starts, so the request is logged even when the export
// fails.
void PCRequestData() {
    recordCall("requestUserData");
    exportUserData();
}
