// Method table, thread attachment and exception handling of the JNI host.
#include "src/host/jni/JavaHost.h"

#include "engine/base/Log.h"
#include "src/host/jni/JavaStrings.h"

namespace {

struct JavaMethod {
    HostMethod method;
    const char* name;
    const char* signature;
    int stringArguments;
    bool optional = false;
};

constexpr const char* NO_ARGUMENTS = "()V";
constexpr const char* ONE_STRING = "(Ljava/lang/String;)V";
constexpr const char* TWO_STRINGS = "(Ljava/lang/String;Ljava/lang/String;)V";

constexpr JavaMethod JAVA_METHODS[] = {
    {HostMethod::GetPlatform, "getPlatform", "()I", 0},
    {HostMethod::GetCountryCode, "getCountryCode", "()Ljava/lang/String;", 0},
    {HostMethod::TrackEventDDNA, "trackEventDDNA", TWO_STRINGS, 2},
    {HostMethod::TrackEvent, "trackEvent", TWO_STRINGS, 2},
    {HostMethod::EngagementWithDecisionPoint, "engagementWithDecisionPoint", TWO_STRINGS, 2},
    {HostMethod::KochavaEvent, "kochavaEvent", ONE_STRING, 1},
    {HostMethod::RateApp, "rateApp", NO_ARGUMENTS, 0},
    {HostMethod::MoreApps, "moreApps", NO_ARGUMENTS, 0},
    {HostMethod::InviteFriends, "inviteFriends", NO_ARGUMENTS, 0},
    {HostMethod::Share, "share", ONE_STRING, 1},
    {HostMethod::ShareEmail, "shareEmail", NO_ARGUMENTS, 0},
    {HostMethod::ShareSMS, "shareSMS", NO_ARGUMENTS, 0},
    {HostMethod::ShareFacebook, "shareFacebook", NO_ARGUMENTS, 0},
    {HostMethod::SendFeedback, "sendFeedback", ONE_STRING, 1},
    {HostMethod::NotifyConsent, "notifyConsent", "(I)V", 0},
    {HostMethod::RequestUserData, "requestUserData", NO_ARGUMENTS, 0},
    {HostMethod::OnAccessibilityTree, "onAccessibilityTree", ONE_STRING, 1, true},
    {HostMethod::AnnounceForAccessibility, "announceForAccessibility", ONE_STRING, 1, true},
    {HostMethod::PrefersReducedMotion, "prefersReducedMotion", "()Z", 0, true},
};
// Catches a method added to the enum without a row, but not a wrong order. javaMethodOf indexes by
// enum value, so rows must follow the enum: GetCountryCode is 1 and must be row 1.
static_assert(std::size(JAVA_METHODS) == static_cast<std::size_t>(HostMethod::Count));

const JavaMethod& javaMethodOf(HostMethod method) {
    return JAVA_METHODS[static_cast<std::size_t>(method)];
}

// A thread attached by us is detached when it ends, so the VM does not keep a
// Java thread object for it. Threads the VM attached itself are left alone.
struct ThreadAttachment {
    // Stays null on threads that environment() did not attach, which makes the destructor do
    // nothing there.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
// One per thread, so its destructor runs on the ending thread itself, the only one
// DetachCurrentThread can act on.
thread_local ThreadAttachment threadAttachment;

jint attachCurrentThread(JavaVM* vm, JNIEnv** env) {
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("velmora-engine"), nullptr};
    // Daemon, so that an engine thread never holds the VM open at exit. The NDK's
    // jni.h takes JNIEnv** where the JDK's takes void**.
#ifdef __ANDROID__
    return vm->AttachCurrentThreadAsDaemon(env, &args);
#else
    return vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(env), &args);
#endif
}

// Call it with no exception pending, because the lookups and the toString call are not allowed
// while one is. An exception raised by toString itself is cleared and replaced by a fixed text.
std::string describeThrowable(JNIEnv* env, jthrowable error) {
    jclass type = env->GetObjectClass(error);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    env->DeleteLocalRef(type);
    if (!toString) {
        env->ExceptionClear();
        return "a Java exception";
    }
    auto text = static_cast<jstring>(env->CallObjectMethodA(error, toString, nullptr));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "a Java exception";
    }
    std::string described = toUtf8(env, text);
    if (text) {
        env->DeleteLocalRef(text);
    }
    return described;
}

// Local references made for one call, released on every way out.
class LocalStrings {
public:
    explicit LocalStrings(JNIEnv* env) : env_(env) {}
    ~LocalStrings() {
        for (int i = 0; i < count_; ++i) {
            env_->DeleteLocalRef(strings_[i]);
        }
    }
    // A copy would delete the same local references a second time.
    LocalStrings(const LocalStrings&) = delete;
    LocalStrings& operator=(const LocalStrings&) = delete;

    // False when the VM could not make the string (an exception is pending).
    bool add(std::string_view text) {
        jstring made = newJavaString(env_, text);
        if (!made) {
            return false;
        }
        strings_[count_++] = made;
        return true;
    }
    // The jvalue only borrows the reference, so the LocalStrings object must outlive the Java call
    // that uses it.
    jvalue argument(int index) const {
        jvalue value;
        value.l = strings_[index];
        return value;
    }

private:
    JNIEnv* env_;
    // Room for the two strings callVoid can add; add() does not check the bound, so a method with
    // three strings needs a larger array here and in callVoid.
    jstring strings_[2]{};
    int count_ = 0;
};

} // namespace

JavaHost& JavaHost::instance() {
    static JavaHost host;
    return host;
}

void JavaHost::bind(JavaVM* vm, JNIEnv* env) {
    vm_ = vm;
    if (hostClass_) {
        env->DeleteGlobalRef(hostClass_);
        hostClass_ = nullptr;
    }
    methods_.fill(nullptr);
    // Looked up here, on the thread that loads the library: FindClass on a thread
    // attached later searches only the system class loader, not the app's.
    jclass found = env->FindClass(HOST_CLASS);
    if (!found) {
        clearException(env, std::string("finding ") + HOST_CLASS);
        return;
    }
    hostClass_ = static_cast<jclass>(env->NewGlobalRef(found));
    env->DeleteLocalRef(found);
    for (const JavaMethod& java : JAVA_METHODS) {
        jmethodID id = env->GetStaticMethodID(hostClass_, java.name, java.signature);
        if (!id && java.optional) {
            env->ExceptionClear();
        } else if (!id) {
            clearException(env, std::string("finding ") + java.name + java.signature);
        }
        methods_[static_cast<std::size_t>(java.method)] = id;
    }
}

bool JavaHost::hasMethod(HostMethod method) const {
    return hostClass_ && methods_[static_cast<std::size_t>(method)];
}

JNIEnv* JavaHost::environment() {
    if (!vm_) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
        if (attachCurrentThread(vm_, &env) != JNI_OK) {
            engine::logLine("jni", "cannot attach the engine thread to the VM");
            return nullptr;
        }
        // Set only after a successful attach; otherwise the thread's end would detach a thread
        // that was not attached here.
        threadAttachment.vm = vm_;
    } else if (state != JNI_OK) {
        return nullptr;
    }
    return env;
}

JNIEnv* JavaHost::prepare(HostMethod method) {
    // Checked first, so a call to an unbound method does not attach the thread for nothing.
    if (!hasMethod(method)) {
        return nullptr;
    }
    return environment();
}

// The method's table row decides which arguments count: RateApp ignores both, Share sends only
// first, and TrackEvent sends both, with an omitted second arriving as an empty Java string and
// not as null.
void JavaHost::callVoid(HostMethod method, std::string_view first, std::string_view second) {
    JNIEnv* env = prepare(method);
    if (!env) {
        return;
    }
    const JavaMethod& java = javaMethodOf(method);
    LocalStrings strings(env);
    jvalue args[2]{};
    if (java.stringArguments >= 1) {
        if (!strings.add(first)) {
            clearException(env, java.name);
            return;
        }
        args[0] = strings.argument(0);
    }
    if (java.stringArguments >= 2) {
        if (!strings.add(second)) {
            clearException(env, java.name);
            return;
        }
        args[1] = strings.argument(1);
    }
    env->CallStaticVoidMethodA(hostClass_, methods_[static_cast<std::size_t>(method)], args);
    // An exception left pending would make the thread's next JNI calls invalid, so it is cleared
    // before the strings are released and control returns.
    clearException(env, java.name);
}

// The value is passed as a jint, so this suits only methods with the signature "(I)V", which in
// the table is NotifyConsent.
void JavaHost::callVoidWithInt(HostMethod method, int value) {
    JNIEnv* env = prepare(method);
    if (!env) {
        return;
    }
    jvalue arg;
    arg.i = value;
    env->CallStaticVoidMethodA(hostClass_, methods_[static_cast<std::size_t>(method)], &arg);
    clearException(env, javaMethodOf(method).name);
}

std::optional<int> JavaHost::callInt(HostMethod method) {
    JNIEnv* env = prepare(method);
    if (!env) {
        return std::nullopt;
    }
    jint result =
        env->CallStaticIntMethodA(hostClass_, methods_[static_cast<std::size_t>(method)], nullptr);
    // After a throw the returned number means nothing, so the exception is checked before the
    // result is used.
    if (clearException(env, javaMethodOf(method).name)) {
        return std::nullopt;
    }
    return result;
}

std::optional<bool> JavaHost::callBool(HostMethod method) {
    JNIEnv* env = prepare(method);
    if (!env) {
        return std::nullopt;
    }
    jboolean result = env->CallStaticBooleanMethodA(
        hostClass_, methods_[static_cast<std::size_t>(method)], nullptr);
    if (clearException(env, javaMethodOf(method).name)) {
        return std::nullopt;
    }
    return result == JNI_TRUE;
}

std::optional<std::string> JavaHost::callString(HostMethod method) {
    JNIEnv* env = prepare(method);
    if (!env) {
        return std::nullopt;
    }
    auto result = static_cast<jstring>(env->CallStaticObjectMethodA(
        hostClass_, methods_[static_cast<std::size_t>(method)], nullptr));
    if (clearException(env, javaMethodOf(method).name)) {
        return std::nullopt;
    }
    // A null returned by Java becomes an empty string; nullopt is kept for calls that were not
    // made or threw.
    std::string text = toUtf8(env, result);
    if (result) {
        env->DeleteLocalRef(result);
    }
    return text;
}

bool JavaHost::clearException(JNIEnv* env, std::string_view during) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    // The throwable is fetched before clearing, which would lose it, and described after clearing,
    // since toString cannot be called while it is pending. With during "rateApp" the log line
    // reads like "rateApp: java.lang.RuntimeException: text".
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = error ? describeThrowable(env, error) : "a Java exception";
    if (error) {
        env->DeleteLocalRef(error);
    }
    engine::logLine("jni", std::string(during) + ": " + text);
    return true;
}
