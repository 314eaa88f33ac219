// Shared helpers of the reliability tests: a scratch data folder, whole-file reads
// and a snapshot of every file under a folder with its bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace reliability {

inline std::filesystem::path freshFolder(const std::string& name) {
    static int counter = 0;
    auto path = std::filesystem::temp_directory_path() /
                ("velmora-rel-" + name + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Relative path (folders end in "/") to content, for comparing a whole tree.
using Tree = std::map<std::string, std::string>;

inline Tree snapshot(const std::filesystem::path& root) {
    Tree tree;
    std::error_code error;
    if (!std::filesystem::exists(root, error)) {
        return tree;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string name = std::filesystem::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            tree[name + "/"] = "";
        } else {
            tree[name] = readFile(entry.path());
        }
    }
    return tree;
}

} // namespace reliability
