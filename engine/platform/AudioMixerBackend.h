// The desktop audio backend on SDL_mixer: decodes the packaged MP3 effects once,
// plays each on a free channel. Without a sound device it stays silent and says
// so once.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct Mix_Chunk;

namespace engine {

struct SdlLibrary;
struct MixerLibrary;

class AudioMixerBackend : public AudioBackend {
public:
    // Maps a content name ("sounds/VL_GenericClick.mp3") to a file; "" when there
    // is none. The default looks through the FileSystem's search paths.
    using PathResolver = std::function<std::string(const std::string&)>;

    static constexpr int CHANNELS = 16;

    explicit AudioMixerBackend(PathResolver resolve = {});
    ~AudioMixerBackend() override;

    void preload(const std::string& path) override;
    int play(const std::string& path) override;
    void stop(int id) override;
    void pauseAll() override;
    void resumeAll() override;
    void shutdown() override;

    // Opens the device if it is not open yet; false when there is none.
    bool open();
    bool isPlaying(int id) const;

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    enum class DeviceState { Closed, Open, Missing };

    Mix_Chunk* chunk(const std::string& path);

    PathResolver resolve_;
    // Loaded when the device is first opened.
    const SdlLibrary* sdl_ = nullptr;
    const MixerLibrary* mixer_ = nullptr;
    DeviceState state_ = DeviceState::Closed;
    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
    std::unordered_set<std::string> unreadable_;
    // The id of the sound last started on each channel: ids are never reused, so a
    // stale id cannot stop the sound that later took over its channel.
    std::vector<int> channelIds_;
    int nextId_ = 1;
};

} // namespace engine
