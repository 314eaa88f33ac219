// POSIX file access. Writes go through a temporary file and a rename so that a
// crash leaves either the old or the new file, never a torn one.
#include "engine/platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

bool isAbsolute(std::string_view name) {
    return !name.empty() && name.front() == '/';
}

// Content names come partly from outside (a deep link names a story folder), so a
// relative name may not climb out of its search path or smuggle in a NUL.
bool isSafeRelativeName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::size_t end = slash == std::string_view::npos ? name.size() : slash;
        if (name.substr(start, end - start) == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// A resolved path is handed back to readBytes and friends, which would look a
// relative one up through the search paths a second time ("content/content/...").
// Anchoring relative folders at the working directory once keeps every resolved
// path absolute.
std::string anchoredFolder(std::string dir) {
    if (dir.empty() || isAbsolute(dir)) {
        return withSlash(std::move(dir));
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    if (error) {
        return withSlash(std::move(dir));
    }
    return withSlash(absolute.lexically_normal().string());
}

template <class Container> std::optional<Container> readWhole(const std::string& path) {
    if (path.empty() || !isRegularFile(path)) {
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return std::nullopt;
    }
    Container data;
    // Room for the whole file at once, and a buffer of the container's own
    // element type, so that each piece is one memcpy rather than a converting loop.
    struct stat info;
    if (::fstat(::fileno(file), &info) == 0 && info.st_size > 0) {
        data.reserve(static_cast<std::size_t>(info.st_size));
    }
    typename Container::value_type buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        data.insert(data.end(), buffer, buffer + got);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return data;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

FileSystem& FileSystem::instance() {
    static FileSystem fileSystem;
    return fileSystem;
}

void FileSystem::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    resolved_.clear();
    for (std::string& path : paths) {
        searchPaths_.push_back(anchoredFolder(std::move(path)));
    }
}

void FileSystem::addSearchPath(std::string path) {
    std::lock_guard lock(mutex_);
    resolved_.clear();
    searchPaths_.push_back(anchoredFolder(std::move(path)));
}

const std::vector<std::string>& FileSystem::searchPaths() const {
    return searchPaths_;
}

void FileSystem::setResolutionFolders(std::vector<std::string> folders) {
    std::lock_guard lock(mutex_);
    resolutionFolders_.clear();
    resolved_.clear();
    for (std::string& folder : folders) {
        resolutionFolders_.push_back(withSlash(std::move(folder)));
    }
}

const std::vector<std::string>& FileSystem::resolutionFolders() const {
    return resolutionFolders_;
}

std::string FileSystem::fullPath(std::string_view name) const {
    if (isAbsolute(name)) {
        std::string path(name);
        return name.find('\0') == std::string_view::npos && pathExists(path) ? path : "";
    }
    if (!isSafeRelativeName(name)) {
        return "";
    }
    std::lock_guard lock(mutex_);
    std::string key(name);
    if (auto found = resolved_.find(key); found != resolved_.end()) {
        return found->second;
    }
    std::string path = resolve(key);
    resolved_.emplace(std::move(key), path);
    return path;
}

void FileSystem::forgetResolvedPaths() {
    std::lock_guard lock(mutex_);
    resolved_.clear();
}

// Saves live in the writable folder, outside the search paths, so writing them
// keeps the remembered answers; anything landing inside a search path (or
// anywhere, while names are relative to the working directory) drops them.
void FileSystem::forgetResolvedPathsUnder(const std::string& path) {
    std::lock_guard lock(mutex_);
    bool inside = searchPaths_.empty() || !isAbsolute(path);
    for (const std::string& root : searchPaths_) {
        inside = inside || path.compare(0, root.size(), root) == 0;
    }
    if (inside) {
        resolved_.clear();
    }
}

// Called with the mutex held.
std::string FileSystem::resolve(const std::string& name) const {
    // Without search paths, names are relative to the working directory.
    static const std::vector<std::string> CURRENT = {""};
    const std::vector<std::string>& roots = searchPaths_.empty() ? CURRENT : searchPaths_;
    for (const std::string& root : roots) {
        for (const std::string& folder : resolutionFolders_) {
            std::string candidate = root + folder + name;
            if (pathExists(candidate)) {
                return candidate;
            }
        }
        std::string candidate = root + name;
        if (pathExists(candidate)) {
            return candidate;
        }
    }
    return "";
}

std::optional<std::string> FileSystem::readText(std::string_view name) const {
    return readWhole<std::string>(fullPath(name));
}

std::optional<std::vector<uint8_t>> FileSystem::readBytes(std::string_view name) const {
    return readWhole<std::vector<uint8_t>>(fullPath(name));
}

bool FileSystem::exists(std::string_view nameOrPath) const {
    return !fullPath(nameOrPath).empty();
}

namespace {

// ".NAME.tmp-XXXXXX", as writeAtomically makes them.
bool isWriteTemporary(const std::string& name) {
    const std::string marker = ".tmp-";
    std::size_t at = name.rfind(marker);
    return name.size() > 1 && name[0] == '.' && at != std::string::npos && at > 1 &&
           name.size() == at + marker.size() + 6;
}

// A process killed between creating a temporary and renaming it leaves the
// temporary behind under a fresh name each time; nothing reads them, so without
// a sweep a phone that is often killed mid-save fills its data folder with them.
// Called before anything writes there.
void removeWriteTemporaries(const std::string& dir) {
    std::error_code error;
    auto options = std::filesystem::directory_options::skip_permission_denied;
    for (std::filesystem::recursive_directory_iterator it(dir, options, error), end;
         !error && it != end; it.increment(error)) {
        if (it.depth() > 1) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code ignored;
        if (it->is_regular_file(ignored) && isWriteTemporary(it->path().filename().string())) {
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

} // namespace

void FileSystem::setWritablePath(std::string dir) {
    dir = anchoredFolder(std::move(dir));
    createDirectory(dir);
    removeWriteTemporaries(dir);
    std::lock_guard lock(mutex_);
    writablePath_ = std::move(dir);
}

const std::string& FileSystem::writablePath() const {
    return writablePath_;
}

bool FileSystem::createDirectory(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    forgetResolvedPathsUnder(path);
    return isDirectory(path);
}

bool FileSystem::isDirectory(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileSystem::injectedFault(WriteStep step) const {
    std::lock_guard lock(mutex_);
    return writeFault_ && writeFault_(step);
}

bool FileSystem::writeAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.back() == '/') {
        return false;
    }
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary =
        (slash == std::string::npos ? std::string() : folder) + "." + base + ".tmp-XXXXXX";

    if (injectedFault(WriteStep::Open)) {
        return false;
    }
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    auto discard = [&] { ::unlink(temporary.c_str()); };
    // mkstemp creates owner-only files; ours are ordinary data files.
    ::fchmod(fd, 0644);
    if (injectedFault(WriteStep::Write) || !writeAll(fd, bytes)) {
        ::close(fd);
        discard();
        return false;
    }
    if (injectedFault(WriteStep::Sync) || ::fsync(fd) != 0) {
        ::close(fd);
        discard();
        return false;
    }
    if (::close(fd) != 0) {
        discard();
        return false;
    }
    if (injectedFault(WriteStep::Rename) || ::rename(temporary.c_str(), path.c_str()) != 0) {
        discard();
        return false;
    }
    forgetResolvedPathsUnder(path);
    // The new file is in place now; without the folder sync the rename may not
    // survive a power cut, so the write is reported as failed and retried later.
    if (injectedFault(WriteStep::SyncFolder)) {
        return false;
    }
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd < 0) {
        return false;
    }
    bool synced = ::fsync(folderFd) == 0;
    ::close(folderFd);
    return synced;
}

bool FileSystem::removeFile(const std::string& path) {
    if (path.empty() || ::unlink(path.c_str()) != 0) {
        return false;
    }
    forgetResolvedPathsUnder(path);
    return true;
}

void FileSystem::setWriteFaultForTesting(std::function<bool(WriteStep)> fault) {
    std::lock_guard lock(mutex_);
    writeFault_ = std::move(fault);
}

void FileSystem::reset() {
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    resolutionFolders_.clear();
    resolved_.clear();
    writablePath_.clear();
    writeFault_ = nullptr;
}

} // namespace engine
