// The long story the reader and whole-app benchmarks open: text messages cycled
// from the packaged lantern_path story (its speakers, names and texts), one line
// value each, optionally made distinct so no two texts shape alike.
#pragma once

#include "engine/platform/PropertyList.h"
#include "engine/platform/Value.h"
#include "src/reader/StoryScript.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

constexpr const char* LONG_CHAT_STORY = "bench_story";

// Writes `messages` text nodes as "stories/bench_story/story.json" under
// `content`. The packaged content must already be on the search paths.
inline void writeLongChatStory(const std::filesystem::path& content, int messages, bool distinct) {
    StoryScript source;
    source.load("lantern_path", "story.json");
    std::vector<ScriptNode> samples;
    for (int i = 0; i < source.nodeCount(); ++i) {
        ScriptNode node = source.node(i);
        if (node.kind == NodeKind::Text && node.isValid()) {
            samples.push_back(node);
        }
    }
    std::ostringstream out;
    out << "[";
    for (int i = 0; i < messages; ++i) {
        const ScriptNode& node = samples[static_cast<std::size_t>(i) % samples.size()];
        out << (i ? ",\n" : "") << R"({"type":"text","id":)" << node.characterId << R"(,"name":")"
            << node.name << R"(","message":")" << (distinct ? std::to_string(i) + ". " : "")
            << node.message << R"(","lineValue":")" << i + 1 << R"("})";
    }
    out << "]";
    const std::filesystem::path folder = content / "stories" / LONG_CHAT_STORY;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "story.json") << out.str();
}

// The saved place of a reader who has read to message `revealed`, as the reader
// records it under `data`; nothing at all for none.
inline void writeLongChatSave(const std::filesystem::path& data, int revealed) {
    std::filesystem::create_directories(data / "save");
    if (revealed > 0) {
        engine::Value::Dictionary record;
        record.append("json", engine::Value("story.json"));
        record.append("index", engine::Value(revealed - 1));
        engine::writePropertyListFile(
            (data / "save" / (std::string(LONG_CHAT_STORY) + ".plist")).string(),
            engine::Value(engine::Value::Array{engine::Value(record)}));
    }
}
