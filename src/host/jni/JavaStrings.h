// Text across the JNI boundary. The core's texts are standard UTF-8; Java's
// "modified UTF-8" differs for characters beyond U+FFFF (emoji) and for U+0000,
// so strings travel as UTF-16 through NewString and GetStringRegion instead.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

// A new local reference, null when the VM could not allocate it (an exception
// is then pending). Invalid UTF-8 arrives as U+FFFD.
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// A null string is empty text; unpaired surrogates become U+FFFD.
std::string toUtf8(JNIEnv* env, jstring text);
