// Faces are opened at a nominal size: only their character maps are asked.
#include "engine/text/FaceCoverage.h"

#include "engine/text/FontChain.h"
#include "engine/text/TextClusters.h"

#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Reads the whole file into a buffer shared with the font. The result is null when the file cannot
// be opened or Font::load refuses the bytes, as it does for an empty file.
std::unique_ptr<Font> readFace(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
    return Font::load(std::move(bytes), 16, path.string());
}

} // namespace

FaceCoverage FaceCoverage::packaged(const std::filesystem::path& contentRoot,
                                    const std::vector<std::string>& labelFaces) {
    FaceCoverage coverage;
    std::vector<std::string> names = labelFaces;
    names.insert(names.end(), FontChain::packagedFaces().begin(), FontChain::packagedFaces().end());
    for (const std::string& name : names) {
        if (auto face = readFace(contentRoot / name)) {
            coverage.faces_.push_back(std::move(face));
        }
    }
    // Stays null when the content has no colour face; undrawable then takes emoji clusters as
    // drawn.
    coverage.emoji_ = readFace(contentRoot / FontChain::EMOJI_FACE);
    return coverage;
}

std::u32string FaceCoverage::undrawable(std::u32string_view text) const {
    std::u32string missing;
    std::vector<uint8_t> starts = textClusterStarts(text);
    forEachCluster(text, starts, [&](std::size_t u, std::size_t v) {
        std::u32string_view unit = text.substr(u, v - u);
        bool emoji = isEmojiCluster(unit);
        for (char32_t c : unit) {
            if (isInvisibleCharacter(c) || missing.find(c) != std::u32string::npos) {
                continue;
            }
            bool drawn = emoji && (!emoji_ || emoji_->hasGlyph(c));
            for (std::size_t i = 0; !drawn && i < faces_.size(); ++i) {
                drawn = faces_[i]->hasGlyph(c);
            }
            if (!drawn) {
                missing.push_back(c);
            }
        }
    });
    return missing;
}

} // namespace engine
