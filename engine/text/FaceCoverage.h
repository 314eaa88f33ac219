// Which characters a set of packaged faces can draw, read from the face files
// of a content folder alone: no fontconfig, no system folder, so a tool that
// checks stories (velmora-storycheck) answers the same on every machine.
#pragma once

#include "engine/text/Font.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FaceCoverage {
public:
    // The label faces named (content names such as "fonts/X.ttf") followed by
    // the fallback chain's packaged faces, each read from `contentRoot`; faces
    // missing there are left out. Emoji sequences count as drawn by the colour
    // face: the content's copy where it has one, else the platform's (the
    // system supplies it everywhere), which has every emoji.
    static FaceCoverage packaged(const std::filesystem::path& contentRoot,
                                 const std::vector<std::string>& labelFaces);

    // The distinct characters of `text` that no face has, in order of first
    // appearance; line breaks, joiners and other invisible characters are skipped.
    std::u32string undrawable(std::u32string_view text) const;
    std::size_t faceCount() const { return faces_.size(); }

private:
    std::vector<std::unique_ptr<Font>> faces_;
    std::unique_ptr<Font> emoji_; // null: the platform's colour face
};

} // namespace engine
