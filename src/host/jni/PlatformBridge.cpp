// JNI host: each wrapper calls its static method of the host class through
// JavaHost; without a VM, class or method it does nothing and answers 0 or "".
#include "src/core/PlatformBridge.h"

#include "src/host/HostOverrides.h"
#include "src/host/jni/JavaHost.h"

namespace {

JavaHost& host() {
    return JavaHost::instance();
}

} // namespace

int PCGetPlatform() {
    if (const auto& platform = hostPlatformOverride()) {
        return *platform;
    }
    return host().callInt(HostMethod::GetPlatform).value_or(0);
}

std::string PCGetCountryCode() {
    if (const auto& country = hostCountryOverride()) {
        return *country;
    }
    return host().callString(HostMethod::GetCountryCode).value_or(std::string());
}

void PCTrackEventDDNA(const std::string& name, const std::string& params) {
    host().callVoid(HostMethod::TrackEventDDNA, name, params);
}

void PCTrackEvent(const std::string& name, const std::string& params) {
    host().callVoid(HostMethod::TrackEvent, name, params);
}

void PCEngagementWithDecisionPoint(const std::string& point, const std::string& params) {
    host().callVoid(HostMethod::EngagementWithDecisionPoint, point, params);
}

void PCKochavaEvent(const std::string& name) {
    host().callVoid(HostMethod::KochavaEvent, name);
}

void PCRateApp() {
    // Sent before the RateApp call, so the event does not depend on how that call ends. PCShare
    // keeps the same order.
    PCTrackEventDDNA("rateTheApp", "");
    host().callVoid(HostMethod::RateApp);
}

void PCMoreApps() {
    host().callVoid(HostMethod::MoreApps);
}

void PCInviteFriends() {
    host().callVoid(HostMethod::InviteFriends);
}

void PCShare(const std::string& text) {
    PCTrackEventDDNA("share", "");
    host().callVoid(HostMethod::Share, text);
}

void PCShareEmail() {
    host().callVoid(HostMethod::ShareEmail);
}

void PCShareSMS() {
    host().callVoid(HostMethod::ShareSMS);
}

void PCShareFacebook() {
    host().callVoid(HostMethod::ShareFacebook);
}

void PCSendFeedback() {
    host().callVoid(HostMethod::SendFeedback, "YES");
}

void PCNotifyConsent(int value) {
    host().callVoidWithInt(HostMethod::NotifyConsent, value);
}

void PCRequestData() {
    host().callVoid(HostMethod::RequestUserData);
}
