#include "engine/platform/AudioMixerBackend.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

void AudioMixerBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

AudioMixerBackend::AudioMixerBackend(PathResolver resolve) : resolve_(std::move(resolve)) {
    if (!resolve_) {
        resolve_ = [](const std::string& name) { return FileSystem::instance().fullPath(name); };
    }
}

AudioMixerBackend::~AudioMixerBackend() {
    shutdown();
}

bool AudioMixerBackend::open() {
    if (state_ != DeviceState::Closed) {
        return state_ == DeviceState::Open;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine("audio", std::string("no sound device, playing silently: ") + SDL_GetError());
        state_ = DeviceState::Missing;
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logLine("audio", std::string("no sound device, playing silently: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state_ = DeviceState::Missing;
        return false;
    }
    Mix_AllocateChannels(CHANNELS);
    channelIds_.assign(CHANNELS, 0);
    state_ = DeviceState::Open;
    return true;
}

Mix_Chunk* AudioMixerBackend::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) {
        return it->second.get();
    }
    if (unreadable_.count(path)) {
        return nullptr;
    }
    std::string file = resolve_(path);
    Mix_Chunk* loaded = file.empty() ? nullptr : Mix_LoadWAV(file.c_str());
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
    int channel = Mix_PlayChannel(-1, sound, 0);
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
            Mix_HaltChannel(static_cast<int>(channel));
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
            return Mix_Playing(static_cast<int>(channel)) != 0;
        }
    }
    return false;
}

void AudioMixerBackend::pauseAll() {
    if (state_ == DeviceState::Open) {
        Mix_Pause(-1);
    }
}

void AudioMixerBackend::resumeAll() {
    if (state_ == DeviceState::Open) {
        Mix_Resume(-1);
    }
}

void AudioMixerBackend::shutdown() {
    if (state_ != DeviceState::Open) {
        return;
    }
    Mix_HaltChannel(-1);
    chunks_.clear();
    unreadable_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    channelIds_.clear();
    state_ = DeviceState::Closed;
}

} // namespace engine
