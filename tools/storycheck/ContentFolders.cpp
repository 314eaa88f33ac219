// First-match lookup over the checked folders.
#include "tools/storycheck/ContentFolders.h"

#include <algorithm>
#include <set>

namespace velmora::storycheck {

namespace fs = std::filesystem;

ContentFolders::ContentFolders(std::vector<fs::path> roots) : roots_(std::move(roots)) {}

// Tries the roots in order and stops at the first regular file; a folder of that name does not
// count.
std::optional<fs::path> ContentFolders::find(const std::string& relative) const {
    for (const fs::path& root : roots_) {
        // With an error code, a root that is missing or cannot be read counts as not having the
        // file, where the other overload could throw.
        std::error_code error;
        fs::path candidate = root / relative;
        if (fs::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::string ContentFolders::shown(const std::string& relative) const {
    if (roots_.size() <= 1) {
        return relative;
    }
    const auto found = find(relative);
    // With roots `mine` and `packaged`, a file found only in the second is shown as
    // "packaged/stories/list.json".
    return found ? found->generic_string() : relative;
}

std::vector<std::string> ContentFolders::filesUnder(const std::string& folder) const {
    // The set removes names that several roots share and keeps them sorted.
    std::set<std::string> names;
    for (const fs::path& root : roots_) {
        const fs::path base = root / folder;
        std::error_code error;
        // A root without this folder sets the error and adds nothing. An error while walking ends
        // the walk of that root only.
        for (fs::recursive_directory_iterator it(base, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file(error)) {
                names.insert(it->path().lexically_relative(base).generic_string());
            }
        }
    }
    return {names.begin(), names.end()};
}

} // namespace velmora::storycheck
