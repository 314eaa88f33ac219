// A long chat reopened from its save, dumped node for node and compared with the
// dump kept in tests/fixtures/reader: how the reader builds its views may change
// (when labels lay their text out, what a view keeps), what it shows may not.
// The chat is generated here, so the fixture is only the expected dump: a few
// hundred bubbles of varied lengths and speakers, inline emoji, announcements,
// pictures, a kind the format does not name, and a choice taken into a branch;
// once by day at the normal text size, and a shorter stretch of it at night in
// large text.
// VELMORA_WRITE_GOLDEN=1 writes the expected dump from the running build instead.
#include "tests/e2e/E2eSupport.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

constexpr const char* STORY = "long_chat";
constexpr int MAIN_MESSAGES = 160;
constexpr int BRANCH_MESSAGES = 40;

const char* const WORDS[] = {"lantern", "harbour", "quiet",  "river",   "you",    "never",
                             "said",    "the",     "bridge", "morning", "café",   "naïve",
                             "over",    "tonight", "maybe",  "again",   "signal", "déjà vu"};
const char* const EMOJI[] = {"smile", "heart", "cat", "cake"};

std::string words(int seed, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i ? " " : "");
        text += WORDS[static_cast<std::size_t>(seed * 7 + i * 5) % std::size(WORDS)];
    }
    return text;
}

// Lengths from one word to several wrapped lines; every message distinct.
std::string message(int i) {
    std::string text = std::to_string(i) + ". " + words(i, 1 + (i * 13) % 40);
    if (i % 9 == 4) {
        text += " {" + std::string(EMOJI[static_cast<std::size_t>(i) % std::size(EMOJI)]) + "}";
    }
    if (i % 17 == 3) {
        text = "{heart} " + text + " {smile}!";
    }
    return text;
}

std::string node(int i, int line) {
    std::ostringstream out;
    if (i % 23 == 11) {
        out << R"({"type":"announcement","message":")" << words(i, 2 + i % 5) << R"("})";
    } else if (i % 37 == 20) {
        out << R"({"type":"image","message":"pic.png","id":)" << (i % 2 ? 1 : 3)
            << R"(,"name":"Ines"})";
    } else {
        int id = i % 6;
        const char* names[] = {"Nadia", "Mara", "Theo", "Ines", "Rui", "Olek"};
        const char* type = i % 41 == 30 ? "narration" : "text";
        out << R"({"type":")" << type << R"(","message":")" << message(i) << R"(","id":)" << id
            << R"(,"name":")" << names[id] << R"(","lineValue":")" << line << R"("})";
    }
    return out.str();
}

void writeStory(const std::filesystem::path& content) {
    std::filesystem::path story = content / "stories" / STORY;
    std::filesystem::create_directories(story);
    std::ofstream main(story / "story.json");
    main << "[";
    for (int i = 0; i < MAIN_MESSAGES; ++i) {
        main << node(i, i + 1) << ",\n";
    }
    main << R"({"type":"choice","choicetextA":"Stay","choicefileA":"branch.json",)"
         << R"("choicetextB":"Go","choicefileB":"branch.json"}])";
    std::ofstream branch(story / "branch.json");
    branch << "[";
    for (int i = 0; i < BRANCH_MESSAGES; ++i) {
        branch << (i ? ",\n" : "") << node(MAIN_MESSAGES + i, 1000 + i);
    }
    branch << "]";
    std::filesystem::copy_file(
        std::filesystem::path(VELMORA_FIXTURES_DIR) / "reader/stories/tiny/pic.png",
        story / "pic.png", std::filesystem::copy_options::overwrite_existing);
}

// Read to `index` of the main file, or to the end of both files; recorded as an
// older build does (file and index).
void writeSave(const std::filesystem::path& data, int index) {
    std::filesystem::create_directories(data / "save");
    auto record = [](const char* file, int last) {
        return "<dict><key>json</key><string>" + std::string(file) +
               "</string><key>index</key><integer>" + std::to_string(last) + "</integer></dict>";
    };
    std::ofstream(data / "save" / (std::string(STORY) + ".plist"))
        << R"(<?xml version="1.0" encoding="UTF-8"?>)"
        << "\n<plist version=\"1.0\"><array>" << record("story.json", index)
        << (index == MAIN_MESSAGES ? record("branch.json", BRANCH_MESSAGES - 1) : "")
        << "</array></plist>\n";
}

std::string compact(const JsonNode& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// One line per node, indented by depth, its fields without its children.
void flatten(const JsonNode& node, int depth, std::vector<std::string>& lines) {
    rapidjson::Document fields;
    fields.SetObject();
    for (auto member = node.MemberBegin(); member != node.MemberEnd(); ++member) {
        if (std::string(member->name.GetString()) != "children") {
            fields.AddMember(rapidjson::Value(member->name, fields.GetAllocator()),
                             rapidjson::Value(member->value, fields.GetAllocator()),
                             fields.GetAllocator());
        }
    }
    lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + compact(fields));
    if (node.HasMember("children")) {
        for (const JsonNode& child : node["children"].GetArray()) {
            flatten(child, depth + 1, lines);
        }
    }
}

std::vector<std::string> flattened(const rapidjson::Document& dump) {
    std::vector<std::string> lines;
    lines.push_back("scene " + std::string(dump["scene"].GetString()) + " time " +
                    compact(dump["time"]) + " stack " + compact(dump["stack"]));
    flatten(dump["root"], 0, lines);
    return lines;
}

// An inline emoji's picture.
bool isEmoji(const JsonNode& node) {
    return node.HasMember("image") &&
           std::string(node["image"].GetString()).starts_with("emoji_64/");
}

class RestoredChatE2eTest : public E2eTest {
protected:
    // The chat as reopened, once its pictures and inline emoji have arrived. The
    // data folder is kept between calls, as a device keeps it: a second reopen
    // finds the measures the first one kept.
    std::vector<std::string> reopened(const std::string& settings, int index,
                                      const std::string& frame = "720x1280") {
        std::filesystem::path content = dir / "content";
        writeStory(content);
        writeSave(dataDir, index);
        std::vector<std::string> args = {
            "--headless", "--content",      content.string(), "--content", VELMORA_CONTENT_DIR,
            "--data",     dataDir.string(), "--story",        STORY,       "--frame",
            frame};
        RunResult result =
            runVelmora(args, settings + "wait 1\ndump\n", (dir / "script.txt").string());
        EXPECT_EQ(result.exitCode, 0) << result.errorText;
        std::vector<std::string> lines;
        for (const std::string& line : result.lines) {
            std::vector<std::string> nodes = flattened(parseJson(line));
            lines.insert(lines.end(), nodes.begin(), nodes.end());
        }
        return lines;
    }

    // The story opened straight from the data folder as it stands, with `script`.
    RunResult runStory(const std::string& script) {
        std::filesystem::path content = dir / "content";
        writeStory(content);
        return runVelmora({"--headless", "--content", content.string(), "--content",
                           VELMORA_CONTENT_DIR, "--data", dataDir.string(), "--story", STORY},
                          script, (dir / "script.txt").string());
    }

    static void expectGolden(const std::vector<std::string>& lines, const std::string& name) {
        std::filesystem::path golden =
            std::filesystem::path(VELMORA_FIXTURES_DIR) / "reader" / name;
        if (const char* write = std::getenv("VELMORA_WRITE_GOLDEN"); write && *write == '1') {
            std::ofstream out(golden);
            for (const std::string& line : lines) {
                out << line << "\n";
            }
            return;
        }
        std::ifstream in(golden);
        ASSERT_TRUE(in) << golden;
        std::vector<std::string> expected;
        for (std::string line; std::getline(in, line);) {
            expected.push_back(line);
        }
        ASSERT_GT(expected.size(), 200u);
        for (std::size_t i = 0; i < std::min(lines.size(), expected.size()); ++i) {
            ASSERT_EQ(lines[i], expected[i]) << name << " line " << i + 1;
        }
        EXPECT_EQ(lines.size(), expected.size()) << name;
    }
};

// The measure file, and what a reopen that reads it shows.
std::filesystem::path measureFile(const std::filesystem::path& data) {
    return data / "save" / (std::string(STORY) + ".measures");
}

TEST_F(RestoredChatE2eTest, DumpOfARestoredLongChatIsUnchangedNodeForNode) {
    // Without the measure file, then with the one that reopen left.
    expectGolden(reopened("set bool play-tut-shown true\n", MAIN_MESSAGES),
                 "restored_long_chat.dump");
    ASSERT_TRUE(std::filesystem::exists(measureFile(dataDir)));
    expectGolden(reopened("set bool play-tut-shown true\n", MAIN_MESSAGES),
                 "restored_long_chat.dump");
}

TEST_F(RestoredChatE2eTest, NightModeAndLargeTextRestoreUnchanged) {
    const std::string settings = "set bool play-tut-shown true\nset bool night-mode true\n"
                                 "set bool large-text true\n";
    expectGolden(reopened(settings, 59), "restored_long_chat_night.dump");
    ASSERT_TRUE(std::filesystem::exists(measureFile(dataDir)));
    expectGolden(reopened(settings, 59), "restored_long_chat_night.dump");
}

TEST_F(RestoredChatE2eTest, AWiderFrameRestoresAlikeWithAndWithoutItsMeasures) {
    const std::string settings = "set bool play-tut-shown true\n";
    const std::vector<std::string> fresh = reopened(settings, MAIN_MESSAGES, "1080x1920");
    ASSERT_GT(fresh.size(), 200u);
    EXPECT_EQ(reopened(settings, MAIN_MESSAGES, "1080x1920"), fresh);
    // Measures of the narrower frame are not this frame's: rebuilt, same chat.
    reopened(settings, MAIN_MESSAGES);
    EXPECT_EQ(reopened(settings, MAIN_MESSAGES, "1080x1920"), fresh);
}

TEST_F(RestoredChatE2eTest, ADamagedMeasureFileIsIgnoredAndMadeAgain) {
    const std::string settings = "set bool play-tut-shown true\n";
    reopened(settings, MAIN_MESSAGES);
    const std::string made = readFile(measureFile(dataDir));
    ASSERT_GT(made.size(), 1000u);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in half", made.substr(0, made.size() / 2)},
        {"a byte changed", made.substr(0, 100) + "#" + made.substr(101)},
        {"empty", ""},
        {"someone else's", "not a measure file at all"},
    };
    for (const auto& c : cases) {
        std::ofstream(measureFile(dataDir), std::ios::binary | std::ios::trunc) << c.bytes;
        expectGolden(reopened(settings, MAIN_MESSAGES), "restored_long_chat.dump");
        EXPECT_EQ(readFile(measureFile(dataDir)).size(), made.size()) << c.what;
    }
}

TEST_F(RestoredChatE2eTest, TheFirstFrameThatShowsARestoredChatShowsItsEmoji) {
    writeSave(dataDir, MAIN_MESSAGES);
    std::string script = "set bool play-tut-shown true\n";
    for (int frame = 0; frame < 40; ++frame) {
        script += "wait 0.0167\ndump\n";
    }
    RunResult result = runStory(script);
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    auto shownChat = [](const JsonNode& node) {
        return std::string(node["class"].GetString()) == "ScrollView" && node["visible"].GetBool();
    };
    int firstShown = -1;
    int emojiWhenShown = 0;
    int emojiAtLast = 0;
    for (std::size_t i = 0; i < result.lines.size(); ++i) {
        rapidjson::Document dump = parseJson(result.lines[i]);
        if (std::string(dump["scene"].GetString()) != "ChatScene") {
            continue;
        }
        const int emoji = countNodes(dump["root"], isEmoji);
        if (firstShown < 0 && findNode(dump["root"], shownChat)) {
            firstShown = static_cast<int>(i);
            emojiWhenShown = emoji;
        }
        emojiAtLast = emoji;
    }
    ASSERT_GE(firstShown, 0) << "the chat was never shown";
    EXPECT_GT(emojiAtLast, 30);
    EXPECT_EQ(emojiWhenShown, emojiAtLast) << "in dump " << firstShown;
}

TEST_F(RestoredChatE2eTest, ATappedBubbleShowsItsEmojiInItsFirstFrame) {
    std::string script = "set bool play-tut-shown true\n";
    for (int tap = 0; tap < 7; ++tap) {
        script += "tap 400 600\n";
        for (int frame = 0; frame < 60; ++frame) {
            script += "wait 0.0167\ndump\n";
        }
    }
    RunResult result = runStory(script);
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    // Each bubble by its line value: its emoji in the first dump that shows it,
    // and in the last.
    std::map<int, std::pair<int, int>> emoji;
    for (const std::string& line : result.lines) {
        rapidjson::Document dump = parseJson(line);
        std::vector<const JsonNode*> bubbles;
        std::function<void(const JsonNode&)> walk = [&](const JsonNode& node) {
            if (std::string(node["class"].GetString()) == "ImageView" && node["tag"].GetInt() > 0 &&
                node["visible"].GetBool()) {
                bubbles.push_back(&node);
            }
            if (node.HasMember("children")) {
                for (const JsonNode& child : node["children"].GetArray()) {
                    walk(child);
                }
            }
        };
        walk(dump["root"]);
        for (const JsonNode* bubble : bubbles) {
            const int count = countNodes(*bubble, isEmoji);
            auto [at, added] = emoji.try_emplace((*bubble)["tag"].GetInt(), count, count);
            at->second.second = count;
        }
    }
    ASSERT_GE(emoji.size(), 5u);
    int marked = 0;
    for (const auto& [tag, counts] : emoji) {
        EXPECT_EQ(counts.first, counts.second) << "line " << tag;
        marked += counts.second > 0;
    }
    EXPECT_GE(marked, 2);
}

} // namespace
