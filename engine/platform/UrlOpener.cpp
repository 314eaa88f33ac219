/*
 * Screens addresses and hands the accepted ones to the desktop through a child process. A request
 * enters through open, which checks the address, records it in the effects log and in a list, and
 * starts xdg-open only when the mode is not RecordOnly. The mode and the list share one mutex,
 * which is released before the process starts.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/EffectsLog.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace engine {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

UrlOpener& UrlOpener::instance() {
    static UrlOpener opener;
    return opener;
}

void UrlOpener::setMode(UrlOpenerMode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

UrlOpenerMode UrlOpener::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

bool UrlOpener::isOpenable(std::string_view url) {
    for (char c : url) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would be taken for a
        // control character by the < 0x20 test.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    for (std::string_view prefix : {"http://", "https://", "mailto:"}) {
        if (startsWithNoCase(url, prefix)) {
            return url.size() > prefix.size();
        }
    }
    return false;
}

bool UrlOpener::open(std::string_view url) {
    if (!isOpenable(url)) {
        return false;
    }
    std::string address(url);
    EffectsLog::instance().record("openURL",
                                  JsonObjectWriter().addString("url", address).members());
    UrlOpenerMode mode;
    {
        // The address stays in the list even when launch fails afterwards. Copying the mode lets
        // the lock go before the spawn.
        std::lock_guard lock(mutex_);
        opened_.push_back(address);
        mode = mode_;
    }
    return mode == UrlOpenerMode::RecordOnly || launch(address);
}

bool UrlOpener::launch(const std::string& url) {
    // xdg-open may chatter on standard output, which belongs to the headless
    // driver's dump lines: send it to standard error.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number rather than setting errno, so failed itself goes to
    // strerror.
    int failed = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        logLine("openURL", std::string("cannot start xdg-open: ") + std::strerror(failed));
        return false;
    }
    // xdg-open hands the address over and exits; reap it off the main thread so
    // that neither the frame loop waits nor a zombie stays behind.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

std::vector<std::string> UrlOpener::opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void UrlOpener::clear() {
    std::lock_guard lock(mutex_);
    opened_.clear();
}

} // namespace engine
