// The counting JNI table: every function the host bridge may use that returns
// a new local reference counts up when it returns one; DeleteLocalRef counts
// down. Everything else goes to the VM's own table unchanged.
#include "tests/jni/LocalRefCounter.h"

#include <jvmti.h>

#include <atomic>
#include <cstdarg>

namespace {

// Counts local references by putting wrappers in front of the VM's JNI functions. The constructor
// fetches the VM's table through JVMTI, copies it, swaps in the wrappers and installs the copy.
// The wrappers call through the saved table and adjust one shared counter, and the destructor puts
// the saved table back and frees it. Table and counter belong to the whole file, so one
// LocalRefCounter must be destroyed before the next is built.
jvmtiEnv* jvmti = nullptr;
const JNINativeInterface_* original = nullptr; // the VM's table, JVMTI-allocated
JNINativeInterface_ counting;
// Atomic because the installed table serves JNI calls from every thread of the VM.
std::atomic<long> liveRefs{0};

// A null result is no reference, so it leaves the count alone. T keeps the caller's type, so a
// jstring or jclass comes back without a cast.
template <class T> T counted(T ref) {
    if (ref) {
        ++liveRefs;
    }
    return ref;
}

jstring JNICALL newString(JNIEnv* env, const jchar* units, jsize length) {
    return counted(original->NewString(env, units, length));
}

jstring JNICALL newStringUtf(JNIEnv* env, const char* utf) {
    return counted(original->NewStringUTF(env, utf));
}

jobject JNICALL newLocalRef(JNIEnv* env, jobject ref) {
    return counted(original->NewLocalRef(env, ref));
}

jclass JNICALL findClass(JNIEnv* env, const char* name) {
    return counted(original->FindClass(env, name));
}

jclass JNICALL getObjectClass(JNIEnv* env, jobject object) {
    return counted(original->GetObjectClass(env, object));
}

jthrowable JNICALL exceptionOccurred(JNIEnv* env) {
    return counted(original->ExceptionOccurred(env));
}

jobject JNICALL callStaticObjectMethodA(JNIEnv* env, jclass type, jmethodID method,
                                        const jvalue* args) {
    return counted(original->CallStaticObjectMethodA(env, type, method, args));
}

jobject JNICALL callStaticObjectMethodV(JNIEnv* env, jclass type, jmethodID method, va_list args) {
    return counted(original->CallStaticObjectMethodV(env, type, method, args));
}

jobject JNICALL callStaticObjectMethod(JNIEnv* env, jclass type, jmethodID method, ...) {
    // Arguments taken through an ellipsis can be passed on as a va_list, hence the V form of the
    // call.
    va_list args;
    va_start(args, method);
    jobject result = original->CallStaticObjectMethodV(env, type, method, args);
    va_end(args);
    return counted(result);
}

jobject JNICALL callObjectMethod(JNIEnv* env, jobject object, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    jobject result = original->CallObjectMethodV(env, object, method, args);
    va_end(args);
    return counted(result);
}

jobject JNICALL callObjectMethodA(JNIEnv* env, jobject object, jmethodID method,
                                  const jvalue* args) {
    return counted(original->CallObjectMethodA(env, object, method, args));
}

void JNICALL deleteLocalRef(JNIEnv* env, jobject ref) {
    // Deleting null does nothing in JNI, which matches counted. A reference made before
    // installation and deleted afterwards still counts down, so the total can reach -1.
    if (ref) {
        --liveRefs;
    }
    original->DeleteLocalRef(env, ref);
}

} // namespace

LocalRefCounter::LocalRefCounter(JavaVM* vm) {
    // The environment is kept for later counters; after a failure the pointer is null again, so
    // the next one asks anew.
    if (!jvmti && vm->GetEnv(reinterpret_cast<void**>(&jvmti), JVMTI_VERSION_1_2) != JNI_OK) {
        jvmti = nullptr;
        return;
    }
    jniNativeInterface* table = nullptr;
    if (jvmti->GetJNIFunctionTable(&table) != JVMTI_ERROR_NONE) {
        return;
    }
    // Must be set before the new table goes live, because the wrappers call through it.
    original = table;
    counting = *table;
    counting.NewString = newString;
    counting.NewStringUTF = newStringUtf;
    counting.NewLocalRef = newLocalRef;
    counting.FindClass = findClass;
    counting.GetObjectClass = getObjectClass;
    counting.ExceptionOccurred = exceptionOccurred;
    counting.CallStaticObjectMethodA = callStaticObjectMethodA;
    counting.CallStaticObjectMethodV = callStaticObjectMethodV;
    counting.CallStaticObjectMethod = callStaticObjectMethod;
    counting.CallObjectMethod = callObjectMethod;
    counting.CallObjectMethodA = callObjectMethodA;
    counting.DeleteLocalRef = deleteLocalRef;
    liveRefs = 0;
    installed_ = jvmti->SetJNIFunctionTable(&counting) == JVMTI_ERROR_NONE;
}

LocalRefCounter::~LocalRefCounter() {
    if (!original) {
        return;
    }
    // A failed installation leaves nothing to put back, but the fetched table still has to be
    // freed.
    if (installed_) {
        jvmti->SetJNIFunctionTable(original);
    }
    jvmti->Deallocate(reinterpret_cast<unsigned char*>(const_cast<JNINativeInterface_*>(original)));
    original = nullptr;
}

long LocalRefCounter::live() const {
    return liveRefs;
}
