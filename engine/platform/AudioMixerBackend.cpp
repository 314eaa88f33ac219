/*
 * Plays sound effects through SDL_mixer and opens the device at the first preload or play, not at
 * construction. Decoded sounds stay in chunks_ by path, and channelIds_ links each mixer channel
 * to the sound last started on it, which is how stop and isPlaying find their channel. state_
 * decides whether the mixer may be used at all.
 */
#include "engine/platform/AudioMixerBackend.h"

#include "engine/base/Log.h"
#include "engine/platform/AlsaErrorSilencer.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/SdlLibrary.h"

namespace engine {

void AudioMixerBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    // A chunk exists only once the mixer was loaded.
    openMixer()->Mix_FreeChunk(chunk);
}

AudioMixerBackend::AudioMixerBackend(PathResolver resolve) : resolve_(std::move(resolve)) {
    // Calling an empty std::function would throw, so the default takes its place.
    if (!resolve_) {
        resolve_ = [](const std::string& name) { return FileSystem::instance().fullPath(name); };
    }
}

AudioMixerBackend::~AudioMixerBackend() {
    shutdown();
}

// A missing device is tried only once, because shutdown resets nothing but an open one. After
// shutdown the next preload or play opens the device again.
bool AudioMixerBackend::open() {
    if (state_ != DeviceState::Closed) {
        return state_ == DeviceState::Open;
    }
    sdl_ = openSdl();
    mixer_ = openMixer();
    if (!sdl_ || !mixer_) {
        logLine("audio", "no sound library, playing silently");
        state_ = DeviceState::Missing;
        return false;
    }
    silenceAlsaErrors();
    if (sdl_->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine("audio", std::string("no sound device, playing silently: ") + sdl_->SDL_GetError());
        state_ = DeviceState::Missing;
        return false;
    }
    mixer_->Mix_Init(MIX_INIT_MP3);
    if (mixer_->Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logLine("audio", std::string("no sound device, playing silently: ") + sdl_->SDL_GetError());
        // Undone here, because shutdown does nothing in the Missing state.
        mixer_->Mix_Quit();
        sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state_ = DeviceState::Missing;
        return false;
    }
    mixer_->Mix_AllocateChannels(CHANNELS);
    // Ids start at 1, so 0 marks a channel without a sound of ours.
    channelIds_.assign(CHANNELS, 0);
    state_ = DeviceState::Open;
    return true;
}

// Needs an open device. The chunk stays owned by chunks_ and is valid until shutdown; null means
// it cannot be loaded.
Mix_Chunk* AudioMixerBackend::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) {
        return it->second.get();
    }
    if (unreadable_.count(path)) {
        return nullptr;
    }
    std::string file = resolve_(path);
    // The final 1 hands the stream to the mixer, which closes it even when decoding fails.
    Mix_Chunk* loaded = file.empty()
                            ? nullptr
                            : mixer_->Mix_LoadWAV_RW(sdl_->SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!loaded) {
        // Once per file: the app asks for the same click sound on every tap.
        logLine("audio", "cannot load sound " + path);
        unreadable_.insert(path);
        return nullptr;
    }
    chunks_.emplace(path, std::unique_ptr<Mix_Chunk, ChunkDeleter>(loaded));
    return loaded;
}

void AudioMixerBackend::preload(const std::string& path) {
    if (open()) {
        chunk(path);
    }
}

int AudioMixerBackend::play(const std::string& path) {
    if (!open()) {
        return -1;
    }
    Mix_Chunk* sound = chunk(path);
    if (!sound) {
        return -1;
    }
    // The first -1 asks for a free channel, 0 means no repeats and the last -1 sets no time limit.
    // With all 16 channels busy the result is -1 and the sound is dropped.
    int channel = mixer_->Mix_PlayChannelTimed(-1, sound, 0, -1);
    if (channel < 0 || channel >= static_cast<int>(channelIds_.size())) {
        return -1;
    }
    int id = nextId_++;
    channelIds_[channel] = id;
    return id;
}

void AudioMixerBackend::stop(int id) {
    if (state_ != DeviceState::Open || id <= 0) {
        return;
    }
    for (std::size_t channel = 0; channel < channelIds_.size(); ++channel) {
        if (channelIds_[channel] == id) {
            mixer_->Mix_HaltChannel(static_cast<int>(channel));
            channelIds_[channel] = 0;
        }
    }
}

bool AudioMixerBackend::isPlaying(int id) const {
    if (state_ != DeviceState::Open || id <= 0) {
        return false;
    }
    for (std::size_t channel = 0; channel < channelIds_.size(); ++channel) {
        if (channelIds_[channel] == id) {
            // The id stays on its channel after the sound has finished, so the mixer has to say
            // whether it still plays.
            return mixer_->Mix_Playing(static_cast<int>(channel)) != 0;
        }
    }
    return false;
}

void AudioMixerBackend::pauseAll() {
    if (state_ == DeviceState::Open) {
        mixer_->Mix_Pause(-1);
    }
}

void AudioMixerBackend::resumeAll() {
    if (state_ == DeviceState::Open) {
        mixer_->Mix_Resume(-1);
    }
}

void AudioMixerBackend::shutdown() {
    if (state_ != DeviceState::Open) {
        return;
    }
    // The order matters: channels stop before their chunks are freed, and the chunks are freed
    // while the mixer is still open.
    mixer_->Mix_HaltChannel(-1);
    chunks_.clear();
    unreadable_.clear();
    mixer_->Mix_CloseAudio();
    mixer_->Mix_Quit();
    sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    channelIds_.clear();
    state_ = DeviceState::Closed;
}

} // namespace engine
