// The measure file kept between runs: what it is given back is what was kept;
// a missing, damaged, truncated, foreign or stale file gives nothing; and
// measures that the layout now disagrees with are dropped before they place a
// single label.
#include "engine/text/TextMeasureStore.h"
#include "engine/base/ContentHash.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWorker.h"
#include "engine/text/FontCache.h"
#include "engine/text/Label.h"
#include "engine/text/TextLayoutCache.h"
#include "engine/text/Utf8.h"
#include "tests/engine/FileSystemTempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unordered_map>

using namespace engine;

namespace {

const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const FINGERPRINT = "story s story.json=1\nframe 720";

using Entries = std::unordered_map<std::string, TextMetrics>;
using Contents = TextMeasureStore::Contents;

Entries sampleMeasures() {
    TextMetrics wide;
    wide.width = 412.5f;
    wide.height = 96;
    wide.lineCount = 3;
    wide.letterCount = 71;
    wide.direction = TextDirection::Mixed;
    TextMetrics boxy = wide;
    boxy.missingGlyphs = 2;
    return {{std::string("face\0a", 6), wide}, {"face\nb", boxy}, {"", TextMetrics{}}};
}

Contents sample() {
    Contents contents;
    contents.measures = sampleMeasures();
    contents.letters[std::string("face\0a\3\0\0\0", 10)] = LetterPlace{true, 12.5f, -3.25f, 2};
    contents.letters["face\nb"] = LetterPlace{};
    return contents;
}

bool same(const Entries& a, const Entries& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto& [key, m] : a) {
        auto found = b.find(key);
        if (found == b.end() || found->second.width != m.width ||
            found->second.height != m.height || found->second.lineCount != m.lineCount ||
            found->second.letterCount != m.letterCount ||
            found->second.missingGlyphs != m.missingGlyphs ||
            found->second.direction != m.direction) {
            return false;
        }
    }
    return true;
}

// The file's checksum made again over changed bytes, as a writer of another
// build or a careful forger would: what is then refused is refused for its
// content, not its checksum.
std::string resealed(std::string bytes) {
    bytes.resize(bytes.size() - 8);
    const uint64_t hash = contentHash(bytes);
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(static_cast<char>((hash >> (8 * i)) & 0xFF));
    }
    return bytes;
}

} // namespace

TEST(TextMeasureStoreFormat, WhatIsWrittenIsReadBack) {
    const std::string bytes = TextMeasureStore::encode(FINGERPRINT, sample());
    auto read = TextMeasureStore::decode(bytes, FINGERPRINT);
    ASSERT_TRUE(read);
    EXPECT_TRUE(same(read->measures, sampleMeasures()));
    ASSERT_EQ(read->letters.size(), 2u);
    const LetterPlace& place = read->letters.at(std::string("face\0a\3\0\0\0", 10));
    EXPECT_TRUE(place.drawn);
    EXPECT_EQ(place.centreX, 12.5f);
    EXPECT_EQ(place.centreY, -3.25f);
    EXPECT_EQ(place.line, 2);
    EXPECT_FALSE(read->letters.at("face\nb").drawn);
    auto none = TextMeasureStore::decode(TextMeasureStore::encode(FINGERPRINT, {}), FINGERPRINT);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->measures.empty() && none->letters.empty());
}

TEST(TextMeasureStoreFormat, DamagedTruncatedForeignAndStaleFilesGiveNothing) {
    const std::string good = TextMeasureStore::encode(FINGERPRINT, sample());
    // Offsets: magic 8, format version 8..12, layout version 12..16.
    auto changedAt = [&](std::size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::string longer = good;
    longer.insert(longer.size() - 8, "x");
    std::string counted = good;
    counted[16 + 4 + std::string(FINGERPRINT).size()] = 4; // one entry more than written
    const struct {
        const char* what;
        std::string bytes;
        const char* fingerprint;
    } cases[] = {
        {"empty", "", FINGERPRINT},
        {"cut inside the header", good.substr(0, 13), FINGERPRINT},
        {"cut inside an entry", good.substr(0, good.size() / 2), FINGERPRINT},
        {"last byte gone", good.substr(0, good.size() - 1), FINGERPRINT},
        {"one byte flipped",
         changedAt(good.size() / 2, static_cast<char>(good[good.size() / 2] ^ 1)), FINGERPRINT},
        {"foreign magic", resealed(changedAt(0, 'X')), FINGERPRINT},
        {"a plist in its place", "<?xml version=\"1.0\"?><plist/>", FINGERPRINT},
        {"another format", resealed(changedAt(8, 9)), FINGERPRINT},
        {"other layout rules", resealed(changedAt(12, 99)), FINGERPRINT},
        {"another story or frame", good, "story s story.json=2\nframe 720"},
        {"bytes after the entries", resealed(longer), FINGERPRINT},
        {"more entries counted than written", resealed(counted), FINGERPRINT},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(TextMeasureStore::decode(c.bytes, c.fingerprint)) << c.what;
    }
}

class TextMeasureStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = FontCache::instance().font(FONT, 20);
        ASSERT_TRUE(font);
        TextLayoutCache::instance().clear();
    }
    void TearDown() override {
        store.close();
        TextLayoutCache::instance().clear();
    }
    // Measures as a chat asks for them, through the layout cache.
    TextMetrics measured(const std::string& text) {
        return TextLayoutCache::instance().metrics(*font, text, 150, TextHAlignment::Left);
    }
    void reopen() {
        FileWorker::instance().drain();
        TextLayoutCache::instance().clear();
        store.open(file, FINGERPRINT);
    }

    testutil::TempDir dir;
    std::string file = dir / "chat.measures";
    TextMeasureStore& store = TextMeasureStore::instance();
    Font* font = nullptr;
};

TEST_F(TextMeasureStoreTest, AReopenIsServedFromTheFileWithoutShaping) {
    std::vector<std::string> texts;
    for (int i = 0; i < 12; ++i) {
        texts.push_back("Message " + std::to_string(i) + " goes on for a few words, line " +
                        std::string(static_cast<std::size_t>(i), 'w'));
    }
    store.open(file, FINGERPRINT);
    std::vector<TextMetrics> first;
    for (const std::string& text : texts) {
        first.push_back(measured(text));
    }
    store.writeSoon();
    reopen();
    ASSERT_EQ(store.size(), texts.size());
    const uint64_t before = TextLayoutCache::instance().measured();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TextMetrics again = measured(texts[i]);
        EXPECT_EQ(again.width, first[i].width);
        EXPECT_EQ(again.height, first[i].height);
        EXPECT_EQ(again.lineCount, first[i].lineCount);
        EXPECT_EQ(again.letterCount, first[i].letterCount);
    }
    EXPECT_EQ(store.served(), texts.size());
    // Only the first few served were measured again, as a check.
    EXPECT_EQ(TextLayoutCache::instance().measured(), before);
}

TEST_F(TextMeasureStoreTest, MeasuresTheLayoutDisagreesWithAreAllDropped) {
    const std::string text = "Where were you last night? I waited by the gate for an hour";
    store.open(file, FINGERPRINT);
    const TextMetrics truth = measured(text);
    ASSERT_GT(truth.lineCount, 1);
    // A file whose checksum holds but whose measures came from other rules.
    Contents lying;
    std::string key;
    {
        store.writeSoon();
        FileWorker::instance().drain();
        auto bytes = FileSystem::instance().readBytes(file);
        ASSERT_TRUE(bytes);
        auto kept = TextMeasureStore::decode(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
            FINGERPRINT);
        ASSERT_TRUE(kept && kept->measures.size() == 1);
        key = kept->measures.begin()->first;
        TextMetrics wrong = truth;
        wrong.width += 7;
        lying.measures[key] = wrong;
        lying.measures[key + " and another"] = wrong;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << TextMeasureStore::encode(FINGERPRINT, lying);
    reopen();
    ASSERT_EQ(store.size(), 2u);
    TextMetrics served = measured(text);
    EXPECT_EQ(served.width, truth.width);
    EXPECT_EQ(store.served(), 0u);
    // Dropped whole, and rewritten from what is measured now.
    EXPECT_EQ(store.size(), 1u);
}

TEST_F(TextMeasureStoreTest, AFileOfAnotherFingerprintIsRebuilt) {
    store.open(file, FINGERPRINT);
    measured("A line of the old story");
    store.writeSoon();
    FileWorker::instance().drain();
    store.open(file, "story s story.json=2");
    EXPECT_EQ(store.size(), 0u);
    measured("A line of the new story");
    store.writeSoon();
    FileWorker::instance().drain();
    store.open(file, "story s story.json=2");
    EXPECT_EQ(store.size(), 1u);
}

TEST_F(TextMeasureStoreTest, MarkedLettersStandWhereTheirLayoutPutsThem) {
    const std::vector<std::string> texts = {
        "One short line", "Another line that wraps once or twice", "A third, to pass the check",
        "Look W there, and W here on the next line"};
    auto marks = [&](std::vector<Vec2>& out) {
        for (const std::string& text : texts) {
            Ref<Label> label = Label::create(text, FONT, 20, 150);
            label->contentSize();
            if (text.find('W') != std::string::npos) {
                for (int index : {5, 20}) {
                    Sprite* letter = label->letterAt(index);
                    ASSERT_TRUE(letter);
                    out.push_back(letter->position());
                }
            }
        }
    };
    store.open(file, FINGERPRINT);
    std::vector<Vec2> laidOut;
    marks(laidOut);
    store.writeSoon();
    reopen();
    EXPECT_EQ(store.letters(), 2u);
    std::vector<Vec2> kept;
    marks(kept);
    EXPECT_EQ(kept, laidOut);
}
