// SDL2 and SDL_mixer opened by their ABI names; each table is filled once and
// kept for the life of the process.
#include "engine/platform/SdlLibrary.h"

#include "engine/platform/SharedLibrary.h"

#include <atomic>

namespace engine {

namespace {

// Loads each library at run time and fills its table of function pointers, which callers get only
// when it is complete. openSdl also publishes its table through sdlLoaded, so loadedSdl can look
// without opening anything.
constexpr const char* SDL_NAME = "libSDL2-2.0.so.0";
constexpr const char* MIXER_NAME = "libSDL2_mixer-2.0.so.0";

std::atomic<const SdlLibrary*> sdlLoaded{nullptr};

// Expands to one more && term per function, so resolving stops at the first missing name and a
// null handle resolves nothing.
#define VELMORA_RESOLVE(name)                                                                      \
    &&shared_library::resolve(handle, library, "window", #name, table.name)

const SdlLibrary* loadSdl() {
    static SdlLibrary table;
    const char* library = SDL_NAME;
    void* handle = shared_library::open(library, "window");
    bool complete = handle VELMORA_SDL_FUNCTIONS(VELMORA_RESOLVE);
    return complete ? &table : nullptr;
}

const MixerLibrary* loadMixer() {
    static MixerLibrary table;
    const char* library = MIXER_NAME;
    void* handle = openSdl() ? shared_library::open(library, "window") : nullptr;
    bool complete = handle VELMORA_MIXER_FUNCTIONS(VELMORA_RESOLVE);
    return complete ? &table : nullptr;
}

#undef VELMORA_RESOLVE

} // namespace

const SdlLibrary* openSdl() {
    // A static local is initialised once even with several threads calling, and a failed load is
    // remembered too, not retried.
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
