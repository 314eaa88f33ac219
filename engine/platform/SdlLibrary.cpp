// dlopen of SDL2 and SDL_mixer by their ABI names; each table is filled once
// and kept for the life of the process (the libraries are never closed, since
// SDL's own threads may still run inside them).
#include "engine/platform/SdlLibrary.h"

#include "engine/base/Log.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

namespace engine {

namespace {

constexpr const char* SDL_NAME = "libSDL2-2.0.so.0";
constexpr const char* MIXER_NAME = "libSDL2_mixer-2.0.so.0";

std::atomic<const SdlLibrary*> sdlLoaded{nullptr};

void* openLibrary(const char* name) {
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        logLine("window", std::string("cannot load ") + name + ": " + (error ? error : "?"));
    }
    return handle;
}

// The one pointer named `name` from `handle`; false (and one log line) when the
// library lacks it. Converting dlsym's object pointer to a function pointer is
// what POSIX promises to work.
template <class Function>
bool resolve(void* handle, const char* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!slot) {
        logLine("window", std::string(library) + " lacks " + name);
    }
    return slot != nullptr;
}

#define VELMORA_RESOLVE(name) &&resolve(handle, library, #name, table.name)

const SdlLibrary* loadSdl() {
    static SdlLibrary table;
    const char* library = SDL_NAME;
    void* handle = openLibrary(library);
    bool complete = handle VELMORA_SDL_FUNCTIONS(VELMORA_RESOLVE);
    return complete ? &table : nullptr;
}

const MixerLibrary* loadMixer() {
    static MixerLibrary table;
    const char* library = MIXER_NAME;
    void* handle = openSdl() ? openLibrary(library) : nullptr;
    bool complete = handle VELMORA_MIXER_FUNCTIONS(VELMORA_RESOLVE);
    return complete ? &table : nullptr;
}

#undef VELMORA_RESOLVE

} // namespace

const SdlLibrary* openSdl() {
    static const SdlLibrary* library = [] {
        const SdlLibrary* loaded = loadSdl();
        sdlLoaded.store(loaded);
        return loaded;
    }();
    return library;
}

const MixerLibrary* openMixer() {
    static const MixerLibrary* library = loadMixer();
    return library;
}

const SdlLibrary* loadedSdl() {
    return sdlLoaded.load();
}

} // namespace engine
