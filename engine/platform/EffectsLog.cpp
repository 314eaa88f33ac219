// The effects log writer: each line is flushed at once, so a crashed run still
// leaves every effect it had before the crash.
#include "engine/platform/EffectsLog.h"

#include "engine/base/Json.h"

namespace engine {

EffectsLog& EffectsLog::instance() {
    static EffectsLog log;
    return log;
}

bool EffectsLog::open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    std::lock_guard lock(mutex_);
    // A failed open also closes the file opened before, so lines stop reaching a file until a
    // later open succeeds.
    file_.reset(file);
    return file != nullptr;
}

void EffectsLog::captureForTesting(bool capture) {
    std::lock_guard lock(mutex_);
    capture_ = capture;
}

// Returns a copy made under the lock, so the caller can go through it while other threads keep
// recording.
std::vector<std::string> EffectsLog::capturedLines() const {
    std::lock_guard lock(mutex_);
    return captured_;
}

void EffectsLog::setTimeSource(std::function<double()> now) {
    std::lock_guard lock(mutex_);
    now_ = std::move(now);
}

bool EffectsLog::active() const {
    std::lock_guard lock(mutex_);
    return file_ || capture_;
}

void EffectsLog::record(std::string_view kind, std::string_view membersJson) {
    std::lock_guard lock(mutex_);
    if (!file_ && !capture_) {
        return;
    }
    // The time source runs with the mutex held, so it must not call back into this log: the mutex
    // is not recursive.
    std::string line = "{\"t\":" + jsonNumber(now_ ? now_() : 0.0) + ",\"kind\":" + jsonQuote(kind);
    if (!membersJson.empty()) {
        line += ',';
        line += membersJson;
    }
    line += '}';
    // The captured copy is taken before the newline is added, so captured_ holds the bare object
    // while the file gets the same text plus a line end.
    if (capture_) {
        captured_.push_back(line);
    }
    if (file_) {
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), file_.get());
        std::fflush(file_.get());
    }
}

void EffectsLog::reset() {
    std::lock_guard lock(mutex_);
    file_.reset();
    capture_ = false;
    captured_.clear();
    now_ = nullptr;
}

} // namespace engine
