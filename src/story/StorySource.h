// The .story format, converted in process: one source file becomes the story's
// script files (the same bytes tools/assets/storysrc.py writes), the source map
// beside them, or every fault of the file at its line. The live preview uses it
// so an author's edit shows without running the asset generator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace story {

inline constexpr std::string_view SOURCE_MAP_FILE = "source.map";

struct SourceFault {
    int line = 0;
    std::string why;
};

struct SourceScriptFile {
    std::string name; // "story.json", a branch file
    int line = 0;     // its "==" line
    std::vector<int> nodeLines;
    std::string json; // the file's bytes
};

struct StorySource {
    std::string storyId;
    std::string title;
    std::string author;
    std::vector<std::string> tags;
    std::vector<std::pair<std::string, int>> cast;             // in the order written
    std::vector<std::pair<std::string, std::string>> pictures; // file, motif
    std::optional<long long> order;
    std::vector<SourceScriptFile> files; // in source order, story.json first
    std::vector<SourceFault> faults;     // in line order; none when the story converts

    bool converts() const { return faults.empty(); }
    const SourceScriptFile* file(std::string_view name) const;
    // The map the checker and the preview read: `source` is the .story file's
    // path relative to the folder the map is written to.
    std::string sourceMap(std::string_view source) const;
};

// Reads one .story file's text. `motifs`, when given, are the picture motifs the
// generator draws; any other is a fault (the app does not draw pictures, so the
// preview gives none).
StorySource convertStorySource(std::string_view storyId, std::string_view text,
                               const std::vector<std::string>* motifs = nullptr);

// "PATH:LINE: error: why".
std::string formatSourceFault(std::string_view path, const SourceFault& fault);

// The hash a source map keeps of each script file: a map whose file was edited
// since it was written is not believed.
std::uint64_t fnv1a64(std::string_view bytes);
std::string fnv1a64Hex(std::string_view bytes);

} // namespace story
