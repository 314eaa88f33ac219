// Counts the local references made and released through JNI while it is
// installed, by swapping the VM's JNI function table (JVMTI) for one whose
// reference-making functions count. Test-only: any VM with JVMTI, whatever its
// checked-JNI mode reports.
#pragma once

#include <jni.h>

class LocalRefCounter {
public:
    // Installs the counting table until destruction; installed() is false when
    // the VM offers no JVMTI.
    explicit LocalRefCounter(JavaVM* vm);
    ~LocalRefCounter();
    LocalRefCounter(const LocalRefCounter&) = delete;
    LocalRefCounter& operator=(const LocalRefCounter&) = delete;

    bool installed() const { return installed_; }
    // References made minus references released since installation.
    long live() const;

private:
    bool installed_ = false;
};
