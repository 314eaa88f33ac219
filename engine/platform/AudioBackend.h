// What plays sounds behind Audio: SDL_mixer on the desktop, a recorder headless.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preload(const std::string& path) = 0;
    // An id for stop(), or -1 when nothing could be played.
    virtual int play(const std::string& path) = 0;
    // An id that is not playing (finished, stopped, never given out) is ignored.
    virtual void stop(int id) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void shutdown() = 0;
};

} // namespace engine
