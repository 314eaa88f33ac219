// The audio engine the app talks to: sound effects played once by path, stopped
// by id, paused and resumed together. Every call is logged as an "audio" effect;
// the backend decides whether anything is heard.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

class Audio {
public:
    static Audio& instance();

    // Shuts the previous backend down. Until one is set, a recording backend
    // stands in, so nothing ever plays by accident in tests.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    void preload(const std::string& path);
    int play(const std::string& path);
    void stop(int id);
    void pauseAll();
    void resumeAll();
    void shutdown();

private:
    Audio();

    std::unique_ptr<AudioBackend> backend_;
};

} // namespace engine
