// The content folders a check reads, with the app's rule: a file is taken from
// the first folder that has it, so an author's overlay folder given before the
// packaged content adds and replaces files without copying the rest.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::storycheck {

class ContentFolders {
public:
    explicit ContentFolders(std::vector<std::filesystem::path> roots);

    // The first folder's copy of `relative` ("stories/x/story.json"), if any has it.
    std::optional<std::filesystem::path> find(const std::string& relative) const;
    bool exists(const std::string& relative) const { return find(relative).has_value(); }
    // How findings name a file: the relative name when one folder is checked, else
    // the path of the copy that is used (the relative name when there is none).
    std::string shown(const std::string& relative) const;
    // Regular files anywhere under `folder` in any of the folders, relative to it,
    // sorted and without repeats.
    std::vector<std::string> filesUnder(const std::string& folder) const;

    const std::vector<std::filesystem::path>& roots() const { return roots_; }

private:
    std::vector<std::filesystem::path> roots_;
};

} // namespace velmora::storycheck
