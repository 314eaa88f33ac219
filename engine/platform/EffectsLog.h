// The log of outward effects: one JSON line per effect the app has on the world
// (host calls, sounds, requests, scene changes, flushes), for headless tests.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class EffectsLog {
public:
    static EffectsLog& instance();

    // Appends to the file; false when it cannot be opened.
    bool open(const std::string& path);
    void captureForTesting(bool capture);
    std::vector<std::string> capturedLines() const;
    // Seconds of virtual time for the "t" member; 0 without a source.
    void setTimeSource(std::function<double()> now);
    bool active() const;

    // Writes {"t":T,"kind":"KIND",MEMBERS}; membersJson is a comma-separated list
    // of JSON members (JsonObjectWriter::members()), possibly empty.
    void record(std::string_view kind, std::string_view membersJson);
    void reset();

private:
    EffectsLog() = default;
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    mutable std::mutex mutex_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    bool capture_ = false;
    std::vector<std::string> captured_;
    std::function<double()> now_;
};

} // namespace engine
