// The .story converter on any bytes: it never fails, and a source it converts
// gives script files the reader's JSON parser reads as arrays, one source line
// per node, every line within the file.
#include "fuzz/FuzzInput.h"
#include "src/story/StorySource.h"

#include <cstdlib>
#include <rapidjson/document.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const story::StorySource story = story::convertStorySource("fuzz", text);
    // Every line but the last ends in at least one byte of line break.
    const auto lines = static_cast<long long>(size) + 1;
    for (const story::SourceFault& fault : story.faults) {
        if (fault.line < 1 || fault.line > lines) {
            std::abort();
        }
    }
    if (!story.converts()) {
        return 0;
    }
    for (const story::SourceScriptFile& file : story.files) {
        rapidjson::Document doc;
        doc.Parse(file.json.c_str(), file.json.size());
        if (doc.HasParseError() || !doc.IsArray() || doc.Size() != file.nodeLines.size()) {
            std::abort();
        }
    }
    rapidjson::Document map;
    const std::string mapText = story.sourceMap("fuzz.story");
    map.Parse(mapText.c_str(), mapText.size());
    if (map.HasParseError() || !map.IsObject()) {
        std::abort();
    }
    return 0;
}
