// Shared helpers of the fuzz targets: the input as text, and a scratch content
// folder for targets that must go through the real file loaders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// One folder per process, so parallel fuzzing jobs do not share files; removed
// when the process ends normally.
struct ScratchFolder {
    ScratchFolder() {
        // Memory-backed where there is one: the targets that write files fsync
        // them. Where /dev/shm is missing or not writable, the temporary folder.
        std::string name = "velmora-fuzz-" + std::to_string(::getpid());
        std::error_code error;
        path = std::filesystem::path("/dev/shm") / name;
        std::filesystem::create_directories(path, error);
        if (error) {
            path = std::filesystem::temp_directory_path() / name;
            std::filesystem::create_directories(path);
        }
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

inline const std::filesystem::path& scratchFolder() {
    static const ScratchFolder folder;
    return folder.path;
}

inline void writeScratchFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace fuzz
