// The library's only exported symbols: JNI_OnLoad and the static native
// methods of the host class (the five callbacks and the two of the screen
// reader bridge). Each converts its strings to UTF-8 and calls its
// handler directly on the calling thread, which must be the engine's.
#include "src/core/AccessibilityHost.h"
#include "src/host/HostCallbacks.h"
#include "src/host/jni/JavaHost.h"
#include "src/host/jni/JavaStrings.h"

#include <jni.h>

extern "C" {

// The VM calls this once as it loads the library. JNI_ERR makes the load fail, but a missing host
// class does not: bind logs it and returns, and later calls to the host do nothing.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        return JNI_ERR;
    }
    JavaHost::instance().bind(vm, env);
    return JNI_VERSION_1_6;
}

// The VM finds these functions by name, built from package, class and method, so renaming either
// side breaks the link. The local strings own the bytes behind c_str() until the handler returns.
// A null jstring arrives as an empty text, not as a null pointer, and a text with an embedded zero
// is cut there by the handler's zero-terminated reading.
JNIEXPORT void JNICALL Java_com_quillborn_velmora_JNIHelper_handleGameParameterChanged(
    JNIEnv* env, jclass, jstring point, jstring params) {
    std::string pointText = toUtf8(env, point);
    std::string paramsText = toUtf8(env, params);
    handleGameParameterChanged(pointText.c_str(), paramsText.c_str());
}

JNIEXPORT void JNICALL Java_com_quillborn_velmora_JNIHelper_handleDDNAImageMessageAction(
    JNIEnv* env, jclass, jstring action) {
    std::string actionText = toUtf8(env, action);
    handleDDNAImageMessageAction(actionText.c_str());
}

JNIEXPORT void JNICALL Java_com_quillborn_velmora_JNIHelper_handleDDNADeepLink(JNIEnv* env, jclass,
                                                                               jstring link) {
    std::string linkText = toUtf8(env, link);
    handleDDNADeepLink(linkText.c_str());
}

JNIEXPORT void JNICALL Java_com_quillborn_velmora_JNIHelper_handleDDNATextMessage(JNIEnv* env,
                                                                                  jclass,
                                                                                  jstring title,
                                                                                  jstring message) {
    std::string titleText = toUtf8(env, title);
    std::string messageText = toUtf8(env, message);
    handleDDNATextMessage(titleText.c_str(), messageText.c_str());
}

// No text is passed, so neither the environment nor the class is needed.
JNIEXPORT void JNICALL Java_com_quillborn_velmora_JNIHelper_handlePromptConsent(JNIEnv*, jclass) {
    handlePromptConsent();
}

JNIEXPORT void JNICALL Java_com_quillborn_velmora_JNIHelper_handleScreenReaderChanged(JNIEnv*,
                                                                                      jclass,
                                                                                      jboolean on) {
    handleScreenReaderChanged(on == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_quillborn_velmora_JNIHelper_handleAccessibilityAction(JNIEnv*,
                                                                                      jclass,
                                                                                      jint action,
                                                                                      jint nodeId) {
    handleAccessibilityAction(action, nodeId);
}

} // extern "C"
