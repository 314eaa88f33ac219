/*
 * Answers each sound call by appending an entry to calls_ in the order of arrival; play takes its
 * ids from a counter, 1, 2, 3 and so on, and never reports a failure.
 */
#include "engine/platform/AudioRecordingBackend.h"

namespace engine {

void AudioRecordingBackend::preload(const std::string& path) {
    calls_.push_back({"preload", path, -1});
}

int AudioRecordingBackend::play(const std::string& path) {
    int id = nextId_++;
    calls_.push_back({"play", path, id});
    return id;
}

void AudioRecordingBackend::stop(int id) {
    calls_.push_back({"stop", "", id});
}

void AudioRecordingBackend::pauseAll() {
    calls_.push_back({"pauseAll", "", -1});
}

void AudioRecordingBackend::resumeAll() {
    calls_.push_back({"resumeAll", "", -1});
}

void AudioRecordingBackend::shutdown() {
    calls_.push_back({"shutdown", "", -1});
}

} // namespace engine
