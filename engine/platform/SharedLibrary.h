// The two steps of loading a library on demand: dlopen by its ABI name, then
// each function by name into a typed table slot. Used for the libraries only
// some runs need (the window's SDL, the HTTP client's curl), so a process that
// never opens a window or sends a request does not pay for their loading.
#pragma once

#include "engine/base/Log.h"

#include <dlfcn.h>

#include <string>

namespace engine::shared_library {

// Null (and one log line under `topic`) when it cannot be opened. Libraries are
// never closed: their own threads may still run inside them.
inline void* open(const char* name, const char* topic) {
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        logLine(topic, std::string("cannot load ") + name + ": " + (error ? error : "?"));
    }
    return handle;
}

// The function `name` of `handle` into `slot`; false (and one log line) when the
// library lacks it. Converting dlsym's object pointer to a function pointer is
// what POSIX promises to work.
template <class Function>
bool resolve(void* handle, const char* library, const char* topic, const char* name,
             Function& slot) {
    slot = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!slot) {
        logLine(topic, std::string(library) + " lacks " + name);
    }
    return slot != nullptr;
}

} // namespace engine::shared_library
