// The host class "com/quillborn/velmora/JNIHelper" as the core reaches it: the
// VM, one global reference to the class and the ids of its static methods, all
// looked up once when the library is loaded. Calls on a class or method that was
// not found do nothing; a Java exception thrown by the host is cleared and logged.
#pragma once

#include <jni.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class HostMethod : std::size_t {
    GetPlatform,
    GetCountryCode,
    TrackEventDDNA,
    TrackEvent,
    EngagementWithDecisionPoint,
    KochavaEvent,
    RateApp,
    MoreApps,
    InviteFriends,
    Share,
    ShareEmail,
    ShareSMS,
    ShareFacebook,
    SendFeedback,
    NotifyConsent,
    RequestUserData,
    // Optional: a host without them is left as it is, and nothing is logged.
    OnAccessibilityTree,
    AnnounceForAccessibility,
    PrefersReducedMotion,
    Count,
};

class JavaHost {
public:
    static constexpr const char* HOST_CLASS = "com/quillborn/velmora/JNIHelper";

    static JavaHost& instance();

    // From JNI_OnLoad, on the loading thread: keeps the VM and looks up the
    // class and every method. What is missing is logged once and stays unbound.
    void bind(JavaVM* vm, JNIEnv* env);
    bool hasClass() const { return hostClass_ != nullptr; }
    bool hasMethod(HostMethod method) const;

    // The calling thread's environment; a thread the VM does not know yet is
    // attached (and detached again when it ends). Null without a VM.
    JNIEnv* environment();

    // One call each, every local reference released before returning. Strings
    // may be empty; nullopt when the call could not be made or threw.
    void callVoid(HostMethod method, std::string_view first = {}, std::string_view second = {});
    void callVoidWithInt(HostMethod method, int value);
    std::optional<int> callInt(HostMethod method);
    std::optional<bool> callBool(HostMethod method);
    std::optional<std::string> callString(HostMethod method);

    // Clears a pending exception and logs it with `during`. False when none was
    // pending.
    static bool clearException(JNIEnv* env, std::string_view during);

private:
    JavaHost() = default;
    JNIEnv* prepare(HostMethod method);

    JavaVM* vm_ = nullptr;
    jclass hostClass_ = nullptr; // global reference
    std::array<jmethodID, static_cast<std::size_t>(HostMethod::Count)> methods_{};
};
