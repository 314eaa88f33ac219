// SDL2 and SDL_mixer, opened with dlopen the first time a window, the sound
// device or a system message box is wanted. The headless app never opens them:
// with their dependencies (X11, Wayland, PulseAudio, decoders) they were most
// of the dynamic loading a process start paid for. Callers reach the
// functions through the tables below, named as in SDL's own headers.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

#define VELMORA_SDL_FUNCTIONS(X)                                                                   \
    X(SDL_CreateRGBSurfaceWithFormatFrom)                                                          \
    X(SDL_CreateRenderer)                                                                          \
    X(SDL_CreateTexture)                                                                           \
    X(SDL_CreateWindow)                                                                            \
    X(SDL_DestroyRenderer)                                                                         \
    X(SDL_DestroyTexture)                                                                          \
    X(SDL_DestroyWindow)                                                                           \
    X(SDL_FreeSurface)                                                                             \
    X(SDL_GetDisplayUsableBounds)                                                                  \
    X(SDL_GetError)                                                                                \
    X(SDL_GetRendererOutputSize)                                                                   \
    X(SDL_GetWindowID)                                                                             \
    X(SDL_GetWindowSize)                                                                           \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_PollEvent)                                                                               \
    X(SDL_PushEvent)                                                                               \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_RWFromFile)                                                                              \
    X(SDL_RenderClear)                                                                             \
    X(SDL_RenderCopy)                                                                              \
    X(SDL_RenderPresent)                                                                           \
    X(SDL_RenderReadPixels)                                                                        \
    X(SDL_SetClipboardText)                                                                        \
    X(SDL_SetHint)                                                                                 \
    X(SDL_SetRenderDrawColor)                                                                      \
    X(SDL_SetTextureBlendMode)                                                                     \
    X(SDL_SetWindowIcon)                                                                           \
    X(SDL_SetWindowTitle)                                                                          \
    X(SDL_ShowSimpleMessageBox)                                                                    \
    X(SDL_UpdateTexture)                                                                           \
    X(SDL_WaitEventTimeout)                                                                        \
    X(SDL_WasInit)

#define VELMORA_MIXER_FUNCTIONS(X)                                                                 \
    X(Mix_AllocateChannels)                                                                        \
    X(Mix_CloseAudio)                                                                              \
    X(Mix_FreeChunk)                                                                               \
    X(Mix_HaltChannel)                                                                             \
    X(Mix_Init)                                                                                    \
    X(Mix_LoadWAV_RW)                                                                              \
    X(Mix_OpenAudio)                                                                               \
    X(Mix_Pause)                                                                                   \
    X(Mix_PlayChannelTimed)                                                                        \
    X(Mix_Playing)                                                                                 \
    X(Mix_Quit)                                                                                    \
    X(Mix_Resume)

#define VELMORA_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;

struct SdlLibrary {
    VELMORA_SDL_FUNCTIONS(VELMORA_LIBRARY_POINTER)
};

struct MixerLibrary {
    VELMORA_MIXER_FUNCTIONS(VELMORA_LIBRARY_POINTER)
};

#undef VELMORA_LIBRARY_POINTER

// Opens the library on the first call (any thread); null when it or one of its
// functions is missing, said once in the log.
const SdlLibrary* openSdl();
const MixerLibrary* openMixer();
// Null unless openSdl() has succeeded: for callers that only act beside a window.
const SdlLibrary* loadedSdl();

} // namespace engine
