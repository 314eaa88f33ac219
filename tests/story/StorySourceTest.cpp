// The in-process .story converter against the asset generator: every packaged
// story converts to the bytes of its script files and source map in content/,
// and the broken sources the generator's tests share give the same faults,
// every one at its line.
#include "src/story/StorySource.h"
#include "src/story/SourceText.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path ROOT(VELMORA_ROOT);

TEST(StorySource, EveryPackagedStoryConvertsToTheGeneratorsBytes) {
    int stories = 0;
    for (const auto& entry : fs::directory_iterator(ROOT / "tools/assets/stories")) {
        if (entry.path().extension() != ".story") {
            continue;
        }
        ++stories;
        const std::string id = entry.path().stem().string();
        const story::StorySource story = story::convertStorySource(id, readFile(entry.path()));
        ASSERT_TRUE(story.converts()) << id << ": " << story.faults.front().why;
        const fs::path folder = ROOT / "content/stories" / id;
        for (const story::SourceScriptFile& file : story.files) {
            EXPECT_EQ(file.json, readFile(folder / file.name)) << id << "/" << file.name;
        }
        const std::string source =
            fs::relative(entry.path(), folder).generic_string(); // as the generator names it
        EXPECT_EQ(story.sourceMap(source), readFile(folder / story::SOURCE_MAP_FILE)) << id;
    }
    EXPECT_GE(stories, 8);
}

TEST(StorySource, BrokenSourcesGiveEveryFaultAtItsLine) {
    const fs::path fixtures = ROOT / "tests/fixtures/storysource";
    const std::string base = readFile(fixtures / "tiny.story");
    const std::vector<std::string> motifs{"dusk"};
    ASSERT_TRUE(story::convertStorySource("tiny", base, &motifs).converts());
    rapidjson::Document cases;
    cases.Parse(readFile(fixtures / "broken-cases.json").c_str());
    ASSERT_TRUE(cases.IsArray());
    for (const auto& broken : cases.GetArray()) {
        const std::string name = broken["name"].GetString();
        std::string text = base;
        const std::string from = broken["replace"].GetString();
        ASSERT_NE(text.find(from), std::string::npos) << name;
        text.replace(text.find(from), from.size(), broken["with"].GetString());
        const story::StorySource story = story::convertStorySource("tiny", text, &motifs);
        std::vector<std::string> faults, expected;
        for (const story::SourceFault& fault : story.faults) {
            faults.push_back(story::formatSourceFault("tiny.story", fault));
        }
        for (const auto& fault : broken["faults"].GetArray()) {
            expected.push_back(std::string("tiny.story:") + fault.GetString());
        }
        EXPECT_EQ(faults, expected) << name;
    }
}

// Where Python's string rules are easy to get wrong: line breaks it counts,
// blanks it strips, and the quoting of names in messages.
TEST(StorySource, SplitsStripsAndQuotesAsTheGeneratorDoes) {
    using namespace story::source;
    EXPECT_EQ(splitLines("a\r\nb\rc\x0b"
                         "d\xe2\x80\xa8"
                         "e\n"),
              (std::vector<std::string_view>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(splitLines("\n"), std::vector<std::string_view>{""});
    EXPECT_EQ(strip("\xc2\xa0 x y\t\xe3\x80\x80"), "x y");
    EXPECT_EQ(repr("Kit"), "'Kit'");
    EXPECT_EQ(repr("it's"), "\"it's\"");
    EXPECT_EQ(repr("a\\b'\""), "'a\\\\b\\'\"'");
    EXPECT_EQ(utf8Fault("caf\xe9"), "unexpected end of data");
    EXPECT_EQ(utf8Fault("\xed\xa0\x80"), "invalid continuation byte"); // a surrogate
    EXPECT_EQ(utf8Fault("\x80"), "invalid start byte");
    EXPECT_EQ(utf8Fault("\xe2\x82"), "unexpected end of data");
    EXPECT_EQ(closest("rosie", {"Sam", "Rosa"}), "Rosa");
    // Names from the disk need not be UTF-8: compared, never read past their end.
    EXPECT_EQ(closest("smile", {"smil\xf0", "\xe2\x82"}), "smil\xf0");
    EXPECT_EQ(closest("Bob", {"Me", "Kit"}), "");
}

TEST(StorySource, ANotUtf8FileIsOneFault) {
    const story::StorySource story = story::convertStorySource("x", "title: caf\xe9\n");
    ASSERT_EQ(story.faults.size(), 1u);
    EXPECT_EQ(story::formatSourceFault("x.story", story.faults[0]),
              "x.story:1: error: the file is not UTF-8 (invalid continuation byte)");
}

} // namespace
