// Every script from the content alone: a chat in English, Hebrew, Arabic,
// Hindi, Thai, Lao, Khmer, Japanese, Chinese, Korean, Russian, Greek,
// Vietnamese and emoji, generated with its CJK face (tests/fixtures/world),
// read through the headless driver at three frame sizes and in large text
// with fontconfig given no fonts at all, as on a phone. Every character
// draws, lines of the scripts without spaces end only between dictionary
// words, Korean lines only between words, and Vietnamese typed decomposed
// reads as it does typed precomposed, line for line and pixel for pixel.
#include "tests/e2e/E2eSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

namespace {

const std::filesystem::path WORLD =
    std::filesystem::path(VELMORA_FIXTURES_DIR) / "world" / "content";
const std::string LAST_MESSAGE = "\xe3\x81\x8a\xe3\x82\x84\xe3\x81\x99\xe3\x81\xbf"; // oyasumi

// The dictionary's words, '|' where a line may end (after the spaces).
const char* const WORDS[] = {
    "ภาษา|ไทย|ง่าย|นิด|เดียว |กัน|ไหม|ครับ |ผม|ชอบ|อ่าน|หนังสือ|ภาษา|ไทย|มาก|ครับ |ทุก|วัน|หลัง|"
    "เลิก|งาน|ผม|จะ|อ่าน|นิยาย|เรื่อง|ใหม่",
    "ສະບາຍດີ|ບໍ່ |ຂ້ອຍ|ຮັກ|ພາສາ|ລາວ|ຫຼາຍ |ແລະ |ຂ້ອຍ|ຢາກ|ໄປ|ຫຼວງພະບາງ",
    "ខ្ញុំ|ស្រលាញ់|ភាសាខ្មែរ|ណាស់ |ហើយ|ខ្ញុំ|ចង់ទៅ|លេង|ប្រាសាទអង្គរវត្ត",
};

struct Shown {
    std::string text;
    int missing = 0;
    std::vector<std::string> lines;
};

void collect(const JsonNode& node, std::vector<Shown>& out) {
    if (node.HasMember("lines")) {
        Shown shown{node["text"].GetString(), node["missingGlyphs"].GetInt(), {}};
        for (const JsonNode& line : node["lines"].GetArray()) {
            shown.lines.emplace_back(line.GetString());
        }
        out.push_back(std::move(shown));
    }
    if (node.HasMember("children")) {
        for (const JsonNode& child : node["children"].GetArray()) {
            collect(child, out);
        }
    }
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += line;
    }
    return all;
}

// Byte offsets where the marked text lets a line end.
std::set<std::size_t> allowedEnds(const std::string& marked, std::string& text) {
    std::set<std::size_t> ends;
    text.clear();
    for (char c : marked) {
        if (c == '|') {
            ends.insert(text.size());
        } else {
            text += c;
        }
    }
    return ends;
}

// Whether the UTF-8 character ending just before `at`, or starting at `at`, is a Hangul syllable.
bool hangulBefore(const std::string& s, std::size_t at) {
    return at >= 3 && static_cast<unsigned char>(s[at - 3]) >= 0xEA &&
           static_cast<unsigned char>(s[at - 3]) <= 0xED;
}
bool hangulAt(const std::string& s, std::size_t at) {
    return at < s.size() && static_cast<unsigned char>(s[at]) >= 0xEA &&
           static_cast<unsigned char>(s[at]) <= 0xED;
}

class WorldScriptsE2eTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        // fontconfig with no fonts: the app finds nothing beyond the content's faces.
        std::filesystem::path config = dir / "fonts.conf";
        std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("FONTCONFIG_FILE");
        E2eTest::TearDown();
    }

    // The story read until `times` texts starting with `last` are shown (or
    // `taps` taps), then dumped and, where a file is given, drawn.
    std::vector<Shown> read(const std::string& story, const std::string& frame, bool largeText,
                            const std::string& last, int taps,
                            const std::filesystem::path& screenshot = {}, int times = 1) {
        std::filesystem::remove_all(dataDir);
        VelmoraProcess app({"--headless", "--frame", frame, "--content", WORLD.string(),
                            "--content", VELMORA_CONTENT_DIR, "--data", dataDir.string(), "--story",
                            story, "--script", "-"});
        app.send("set bool play-tut-shown true");
        app.send(std::string("set bool large-text ") + (largeText ? "true" : "false"));
        app.send("wait 3");
        std::vector<Shown> shown;
        for (int i = 0; i <= taps; ++i) {
            app.send("dump");
            std::optional<std::string> line = app.readLine();
            if (!line) {
                ADD_FAILURE() << app.errorText();
                break;
            }
            shown.clear();
            collect(parseJson(*line)["root"], shown);
            bool done = std::count_if(shown.begin(), shown.end(), [&](const Shown& s) {
                            return s.text.rfind(last, 0) == 0;
                        }) >= times;
            if (done || i == taps) {
                break;
            }
            app.send("tap 400 600"); // within the chat on every frame
            app.send("wait 1.2");
        }
        if (!screenshot.empty()) {
            app.send("screenshot " + screenshot.string());
        }
        app.send("quit");
        EXPECT_EQ(app.finish(), 0) << app.errorText();
        return shown;
    }
};

} // namespace

TEST_F(WorldScriptsE2eTest, EveryScriptDrawsAndBreaksOnlyBetweenWords) {
    struct Frame {
        const char* size;
        bool largeText;
    };
    const Frame frames[] = {
        {"720x1280", false}, {"1080x1920", false}, {"1536x2048", false}, {"1080x1920", true}};
    int wrappedWords = 0, wrappedKorean = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(std::string(frame.size) + (frame.largeText ? " large text" : ""));
        std::vector<Shown> shown =
            read("night_voices", frame.size, frame.largeText, LAST_MESSAGE, 30);
        ASSERT_TRUE(std::any_of(shown.begin(), shown.end(), [](const Shown& s) {
            return s.text.rfind(LAST_MESSAGE, 0) == 0;
        })) << "the chat was read to its last message";
        int checked = 0;
        for (const Shown& label : shown) {
            EXPECT_EQ(label.missing, 0) << label.text;
            EXPECT_EQ(joined(label.lines), label.text) << "the lines are the text, in order";
            for (const char* marked : WORDS) {
                std::string text;
                std::set<std::size_t> ends = allowedEnds(marked, text);
                if (label.text != text) {
                    continue;
                }
                ++checked;
                std::size_t at = 0;
                for (std::size_t i = 0; i + 1 < label.lines.size(); ++i) {
                    at += label.lines[i].size();
                    EXPECT_TRUE(ends.count(at)) << "a line ends inside a word: " << label.lines[i];
                    ++wrappedWords;
                }
            }
            if (hangulAt(label.text, 0)) {
                std::size_t at = 0;
                for (std::size_t i = 0; i + 1 < label.lines.size(); ++i) {
                    at += label.lines[i].size();
                    EXPECT_FALSE(hangulBefore(label.text, at) && hangulAt(label.text, at))
                        << "a Korean word split: " << label.lines[i];
                    ++wrappedKorean;
                }
            }
        }
        EXPECT_EQ(checked, 3) << "the Thai, Lao and Khmer messages were shown";
    }
    EXPECT_GT(wrappedWords, 0) << "some line of the dictionary scripts wrapped";
    EXPECT_GT(wrappedKorean, 0) << "some Korean line wrapped";
}

TEST_F(WorldScriptsE2eTest, DecomposedVietnameseReadsAsPrecomposed) {
    // Two stories alike but for the form their Vietnamese was typed in.
    const std::string last = "Xin ch";
    std::vector<Shown> composed = read("viet_nfc", "1080x1920", false, last, 3, dir / "nfc.png", 2);
    std::vector<Shown> decomposed =
        read("viet_nfd", "1080x1920", false, last, 3, dir / "nfd.png", 2);
    ASSERT_EQ(composed.size(), decomposed.size());
    int vietnamese = 0;
    for (std::size_t i = 0; i < composed.size(); ++i) {
        EXPECT_EQ(decomposed[i].text, composed[i].text);
        EXPECT_EQ(decomposed[i].lines, composed[i].lines);
        EXPECT_EQ(decomposed[i].missing, 0);
        vietnamese += composed[i].text.rfind(last, 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(vietnamese, 2) << "both messages were shown";
    std::string nfc = readFile(dir / "nfc.png"), nfd = readFile(dir / "nfd.png");
    EXPECT_FALSE(nfc.empty());
    EXPECT_TRUE(nfc == nfd) << "the two chats draw the same pixels";
}
