/*
 * Passes the app's sound calls on to a replaceable backend and, apart from shutdown, records them
 * in the effects log.
 */
#include "engine/platform/Audio.h"

#include "engine/base/Json.h"
#include "engine/platform/AudioRecordingBackend.h"
#include "engine/platform/EffectsLog.h"

namespace engine {

namespace {

// The -2 stands for a call without an id. It cannot be -1, because play returns that when nothing
// could be played and the log should show it.
void logCall(std::string_view call, const std::string* path = nullptr, int id = -2) {
    JsonObjectWriter line;
    line.addString("call", call);
    if (path) {
        line.addString("path", *path);
    }
    if (id != -2) {
        line.addInt("id", id);
    }
    EffectsLog::instance().record("audio", line.members());
}

} // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

Audio::Audio() : backend_(std::make_unique<AudioRecordingBackend>()) {}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_->shutdown();
    // Null brings the recording backend back, so backend_ is never null and the calls below need
    // no check.
    backend_ = backend ? std::move(backend) : std::make_unique<AudioRecordingBackend>();
}

void Audio::preload(const std::string& path) {
    logCall("preload", &path);
    backend_->preload(path);
}

int Audio::play(const std::string& path) {
    // Played before it is logged, since the id is known only afterwards.
    int id = backend_->play(path);
    logCall("play", &path, id);
    return id;
}

void Audio::stop(int id) {
    logCall("stop", nullptr, id);
    backend_->stop(id);
}

void Audio::pauseAll() {
    logCall("pauseAll");
    backend_->pauseAll();
}

void Audio::resumeAll() {
    logCall("resumeAll");
    backend_->resumeAll();
}

// Not an effect of its own in the log: it only releases the device at the end.
void Audio::shutdown() {
    backend_->shutdown();
}

} // namespace engine
