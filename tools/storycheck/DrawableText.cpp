// Font coverage of drawn texts, asked of the faces the app would draw them with:
// those of the first content folder that has the bubble face.
#include "tools/storycheck/DrawableText.h"

#include "tools/storycheck/GlyphCoverage.h"

namespace velmora::storycheck {

namespace {

constexpr const char* BUBBLE_FACE = "fonts/MuseoSansRounded-900.ttf";

} // namespace

void checkDrawable(const ContentFolders& folders, const std::string& file, int node,
                   std::string_view text, Findings& findings) {
    if (folders.roots().empty()) {
        return;
    }
    std::filesystem::path root = folders.roots().front();
    for (const std::filesystem::path& candidate : folders.roots()) {
        if (std::filesystem::is_regular_file(candidate / BUBBLE_FACE)) {
            root = candidate;
            break;
        }
    }
    checkGlyphCoverage(root, file, node, std::string(text), findings);
}

} // namespace velmora::storycheck
