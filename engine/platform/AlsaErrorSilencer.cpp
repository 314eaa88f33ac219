#include "engine/platform/AlsaErrorSilencer.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {

namespace {

// libasound's error hook, as its public API declares it (snd_lib_error_handler_t).
// Declared here so the engine needs neither the ALSA headers nor a link to it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void silenceAlsaErrors() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The handle stays open: SDL opens the same library by the same name later,
        // and gets this copy with the handler set.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) {
            return;
        }
        if (auto set =
                reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
            set(ignoreAlsaError);
        }
    });
}

} // namespace engine
