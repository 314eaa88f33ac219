// One coverage per content folder, kept for the run: a checker pass reads the
// faces once, not once per message.
#include "tools/storycheck/GlyphCoverage.h"

#include "engine/text/FaceCoverage.h"
#include "engine/text/Utf8.h"

#include <cstdio>
#include <map>

namespace velmora::storycheck {

namespace {

// The faces the app's labels draw message text with (the bubble face and its
// bold weight); the fallback chain follows them.
const std::vector<std::string> LABEL_FACES = {"fonts/MuseoSansRounded-900.ttf",
                                              "fonts/MuseoSansRounded-1000.ttf"};

const engine::FaceCoverage& coverageOf(const std::filesystem::path& root) {
    static std::map<std::filesystem::path, engine::FaceCoverage> known;
    auto found = known.find(root);
    if (found == known.end()) {
        found = known.emplace(root, engine::FaceCoverage::packaged(root, LABEL_FACES)).first;
    }
    return found->second;
}

std::string describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return "\"" + engine::encodeUtf8(std::u32string(1, c)) + "\" (" + code + ")";
}

} // namespace

void checkGlyphCoverage(const std::filesystem::path& contentRoot, const std::string& where,
                        int index, const std::string& text, Findings& findings) {
    const engine::FaceCoverage& coverage = coverageOf(contentRoot);
    if (coverage.faceCount() == 0) {
        return; // a content folder without fonts is checked for its stories only
    }
    std::u32string missing = coverage.undrawable(engine::decodeUtf8(text));
    if (missing.empty()) {
        return;
    }
    constexpr std::size_t SHOWN = 5;
    std::string list;
    for (std::size_t i = 0; i < missing.size() && i < SHOWN; ++i) {
        list += (i ? ", " : "") + describe(missing[i]);
    }
    if (missing.size() > SHOWN) {
        list += " and " + std::to_string(missing.size() - SHOWN) + " more";
    }
    findings.push_back({where, index, "characters no face of the font chain can draw: " + list});
}

} // namespace velmora::storycheck
