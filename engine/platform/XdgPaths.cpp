/*
 * Works out data folders from environment variables and from the path of the running program.
 * findDataFolder joins the two: it tries the place relative to the executable first, then each
 * folder of dataDirs in order, and takes the first that holds the marker. Failures come back as
 * empty strings rather than exceptions from the filesystem calls.
 */
#include "engine/platform/XdgPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine::xdg {

namespace fs = std::filesystem;

namespace {

// The XDG rules say a relative value is invalid and to be ignored.
bool isAbsolute(const char* value) {
    return value && value[0] == '/';
}

// The error_code overloads make a missing or unreadable folder count as not holding the marker
// instead of throwing.
bool holds(const fs::path& folder, const std::string& marker) {
    std::error_code error;
    return fs::is_directory(folder, error) && fs::exists(folder / marker, error);
}

} // namespace

std::string dataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); isAbsolute(xdg)) {
        return xdg;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share";
    }
    return {};
}

std::vector<std::string> dataDirs() {
    std::vector<std::string> dirs;
    if (const char* value = std::getenv("XDG_DATA_DIRS")) {
        std::string_view rest = value;
        while (!rest.empty()) {
            std::size_t colon = rest.find(':');
            std::string_view entry = rest.substr(0, colon);
            if (!entry.empty() && entry.front() == '/') {
                dirs.emplace_back(entry);
            }
            // With "/a::b:/c" the loop keeps "/a", drops the empty entry and the relative "b",
            // then keeps "/c"; with no colon left, rest becomes empty and the loop ends.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    if (dirs.empty()) {
        dirs = {"/usr/local/share", "/usr/share"};
    }
    return dirs;
}

std::string executableDir() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error || exe.empty()) {
        return {};
    }
    return exe.parent_path().string();
}

std::string findDataFolder(const std::string& name, const std::string& marker,
                           const std::string& dataFromExecutable) {
    std::error_code error;
    if (std::string exe = executableDir(); !exe.empty()) {
        fs::path beside = fs::path(exe) / dataFromExecutable / name;
        if (holds(beside, marker)) {
            // Resolves the ".." step, so /opt/x/bin/../share/name comes back as /opt/x/share/name
            // when no symlinks are involved.
            return fs::weakly_canonical(beside, error).string();
        }
    }
    for (const std::string& dir : dataDirs()) {
        fs::path candidate = fs::path(dir) / name;
        if (holds(candidate, marker)) {
            return fs::weakly_canonical(candidate, error).string();
        }
    }
    return {};
}

} // namespace engine::xdg
