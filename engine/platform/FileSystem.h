// File access: lookups through the content search paths (resolution folder first),
// whole-file reads, the writable directory and atomic replacement of files.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class WriteStep { Open, Write, Sync, Rename, SyncFolder };

// Thread-safe: the file worker calls it while the main thread reads assets.
class FileSystem {
public:
    static FileSystem& instance();

    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(std::string path);
    const std::vector<std::string>& searchPaths() const;
    // Tried inside each search path before the path itself, e.g. {"w1600"}.
    void setResolutionFolders(std::vector<std::string> folders);
    const std::vector<std::string>& resolutionFolders() const;

    // The resolved path of a content name, "" when not found; absolute paths are
    // returned as they are when they exist. Answers for relative names, found or
    // not, are remembered until the search paths or resolution folders change, a
    // write or removal lands inside a search path, or forgetResolvedPaths() is
    // called (for a caller that knows the content folders changed on disk).
    std::string fullPath(std::string_view name) const;
    void forgetResolvedPaths();
    std::optional<std::string> readText(std::string_view name) const;
    std::optional<std::vector<uint8_t>> readBytes(std::string_view name) const;
    bool exists(std::string_view nameOrPath) const;

    // Always ends in "/"; the folder is created when missing.
    void setWritablePath(std::string dir);
    const std::string& writablePath() const;

    bool createDirectory(const std::string& path);
    bool isDirectory(const std::string& path) const;
    // Temporary file beside the target, write, fsync, rename over the target, fsync
    // the folder. On failure the old file is untouched and the temporary removed.
    bool writeAtomically(const std::string& path, std::string_view bytes);
    // False when the file could not be removed (a missing file included).
    bool removeFile(const std::string& path);

    // Returning true from the hook makes that step fail as a full disk would.
    void setWriteFaultForTesting(std::function<bool(WriteStep)> fault);
    void reset();

private:
    FileSystem() = default;
    bool injectedFault(WriteStep step) const;
    std::string resolve(const std::string& name) const;
    void forgetResolvedPathsUnder(const std::string& path);

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> resolutionFolders_;
    std::string writablePath_;
    // Relative name -> resolved path ("" when not found). A catalogue cell asks
    // for several names, each costing a stat per search path and resolution folder.
    mutable std::unordered_map<std::string, std::string> resolved_;
    std::function<bool(WriteStep)> writeFault_;
};

} // namespace engine
