// The headless audio backend: opens no device, plays nothing, and keeps every
// call so that tests can see which sounds the app asked for.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <string>
#include <vector>

namespace engine {

struct AudioCall {
    std::string call; // "preload", "play", "stop", "pauseAll", "resumeAll", "shutdown"
    std::string path; // empty where the call has none
    int id = -1;      // the id handed out by play, or the one given to stop

    bool operator==(const AudioCall&) const = default;
};

class AudioRecordingBackend : public AudioBackend {
public:
    void preload(const std::string& path) override;
    // Hands out fresh ids (from 1), as a device with free channels would.
    int play(const std::string& path) override;
    void stop(int id) override;
    void pauseAll() override;
    void resumeAll() override;
    void shutdown() override;

    const std::vector<AudioCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<AudioCall> calls_;
    int nextId_ = 1;
};

} // namespace engine
