// Property lists: our own output reads back identically, foreign files read, and
// hostile input is refused without a crash.
#include "engine/platform/PropertyList.h"
#include "engine/platform/FileSystem.h"
#include "tests/engine/FileSystemTempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

// Shared by the round trip, the file test and the truncated case below, so a value added here is
// checked in all three. It holds strings, integers, a real, booleans, an array and nested
// dictionaries, each chosen to break a careless writer.
Value sampleDocument() {
    Value root;
    Value::Dictionary& dict = root.dictionary();
    dict.set("z-first", Value("keeps file order"));
    // Besides markup characters, this has the end mark of a CDATA section, a carriage return,
    // which XML parsers turn into a plain newline when it is written raw, and the control
    // character 1, which XML 1.0 does not allow at all. The space after \x01 matters: without it
    // the escape would swallow the "e" of "end" as a hex digit.
    dict.set("special", Value("<tag attr=\"x\"> & 'quoted' ]]> \r\n\ttab \x01 end"));
    dict.set("unicode", Value("Grüße 世界 🙂 \xF0\x9F\x91\x8D"));
    dict.set("empty", Value(""));
    // Must come back as three spaces: a reader that trims text or drops whitespace between tags
    // would lose it.
    dict.set("spaces", Value("   "));
    // The smallest int64 is formed by subtraction because 9223372036854775808 does not fit a
    // signed literal to be negated.
    dict.set("negative", Value(int64_t{-9223372036854775807LL - 1}));
    dict.set("big", Value(int64_t{9223372036854775807LL}));
    // 0.1 has no exact binary form, so equality after the round trip needs enough digits written
    // to give the same double again.
    dict.set("real", Value(0.1));
    dict.set("yes", Value(true));
    dict.set("no", Value(false));
    Value::Array path;
    Value record;
    record.dictionary().set("json", Value("story.json"));
    record.dictionary().set("index", Value(12));
    path.push_back(record);
    // An empty array and an empty dictionary must each keep its kind, not come back as a missing
    // value or as each other.
    path.push_back(Value(Value::Array{}));
    path.push_back(Value(Value::Dictionary{}));
    dict.set("path", Value(std::move(path)));
    return root;
}

} // namespace

TEST(PropertyList, WhatWeWriteReadsBackIdentically) {
    Value original = sampleDocument();
    std::optional<Value> read = parsePropertyList(writePropertyList(original));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, original);
    // Sorted output would put "big" in front, so this fails if the order of insertion is lost.
    EXPECT_EQ(read->asDictionary().entries().front().first, "z-first");

    // Scalars and containers at the root too.
    for (const Value& root : {Value(7), Value("x"), Value(true), Value(Value::Array{Value(1.5)})}) {
        // Compares an optional with a plain value, so a refused parse counts as unequal and fails
        // here without being dereferenced.
        EXPECT_EQ(parsePropertyList(writePropertyList(root)), root);
    }
}

TEST(PropertyList, ReadsAForeignFormattedFile) {
    testutil::TempDir dir;
    std::optional<Value> read =
        readPropertyListFile(std::string(VELMORA_TEST_FIXTURES) + "/plist/foreign.plist");
    ASSERT_TRUE(read.has_value());
    const Value& root = *read;
    EXPECT_EQ(root.find("zeta")->asInt(), -42);
    EXPECT_DOUBLE_EQ(root.find("alpha")->asReal(), 2500.0);
    // The argument is the opposite of the expected answer here and in the next line, so getting it
    // back cannot pass the test.
    EXPECT_TRUE(root.find("on")->asBool(false));
    EXPECT_FALSE(root.find("off")->asBool(true));
    EXPECT_EQ(root.find("escaped")->asString(), "Tom & Jerry <3 \u263A \"hi\"");
    EXPECT_EQ(root.find("unicode")->asString(), "Grüße, 世界 🙂");
    EXPECT_EQ(root.find("cdata")->asString(), "a<b>c");
    // Checked as text, like the date below: the characters come back, not decoded bytes or a time
    // value.
    EXPECT_EQ(root.find("blob")->asString(), "AAEC");
    EXPECT_EQ(root.find("when")->asString(), "2024-01-02T03:04:05Z");

    std::vector<std::string> keys;
    for (const auto& [key, value] : root.asDictionary()) {
        keys.push_back(key);
    }
    // "zeta" ahead of "alpha" shows that iteration follows the file, not the alphabet.
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "on", "off", "escaped", "unicode",
                                              "cdata", "blob", "when", "nested"}));

    const Value& record = *root.find("nested")->at(0);
    EXPECT_EQ(record.find("json")->asString(), "story.json");
    EXPECT_EQ(record.find("index")->asInt(), 5);
    EXPECT_EQ(root.find("nested")->asArray().size(), 4u);
    // The "unset" argument tells a string that is present but empty from a value that is not a
    // string.
    EXPECT_EQ(root.find("nested")->at(3)->asString("unset"), "");
}

TEST(PropertyList, RepeatedKeyKeepsItsFirstPlaceAndLastValue) {
    // Reading a=1, b=true, a=2 must leave two entries, a=2 and then b=true: the second "a"
    // overwrites in place instead of being appended.
    auto read = parsePropertyList("<plist><dict><key>a</key><integer>1</integer><key>b</key>"
                                  "<true/><key>a</key><integer>2</integer></dict></plist>");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->asDictionary().size(), 2u);
    EXPECT_EQ(read->asDictionary().entries()[0].first, "a");
    EXPECT_EQ(read->find("a")->asInt(), 2);
}

TEST(PropertyList, RefusesHostileInput) {
    // The result is well formed at every depth, so only the depth limit can be the reason for
    // refusing it. That makes the accepted case at the end of the test a fair counterpart.
    auto nested = [](std::size_t depth) {
        std::string xml = "<plist>";
        for (std::size_t i = 0; i < depth; ++i) {
            xml += "<array>";
        }
        for (std::size_t i = 0; i < depth; ++i) {
            xml += "</array>";
        }
        return xml + "</plist>";
    };
    std::string garbage(4096, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) {
        // A fixed pattern keeps failures repeatable. It starts 7, 138, 13, and since 131 is odd,
        // each run of 256 bytes holds every byte value once.
        garbage[i] = static_cast<char>((i * 131 + 7) % 256);
    }
    // Well formed apart from its size, so the size limit has to be what refuses it.
    std::string huge =
        "<plist><string>" + std::string(100 * 1024 * 1024, 'x') + "</string></plist>";
    const std::string valid = writePropertyList(sampleDocument());

    struct Case {
        const char* name;
        std::string xml;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"binary garbage", garbage},
        {"binary plist magic", std::string("bplist00\xd1\x01\x02", 11)},
        {"nested 100000 deep", nested(100000)},
        {"nested just past the limit", nested(PROPERTY_LIST_MAX_DEPTH + 1)},
        {"100 MB", huge},
        {"not a plist root", "<dict><key>a</key><true/></dict>"},
        {"plist without value", "<plist version=\"1.0\"/>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>a</string></dict></plist>"},
        {"integer with letters", "<plist><integer>12abc</integer></plist>"},
        {"integer overflow", "<plist><integer>99999999999999999999</integer></plist>"},
        {"empty integer", "<plist><integer></integer></plist>"},
        {"real garbage", "<plist><real>1.2.3</real></plist>"},
        {"unknown element", "<plist><set/></plist>"},
        {"element inside a string", "<plist><string>a<b/></string></plist>"},
        {"unclosed tag", "<plist><dict><key>a</key><string>x</dict></plist>"},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT, so one accepted input does not hide the results of the cases
        // after it.
        EXPECT_FALSE(parsePropertyList(c.xml).has_value()) << c.name;
    }
    // Nesting within the limit still reads.
    EXPECT_TRUE(parsePropertyList(nested(PROPERTY_LIST_MAX_DEPTH - 1)).has_value());
}

TEST(PropertyList, FileRoundTripAndOversizedFile) {
    testutil::TempDir dir;
    std::string path = dir / "save.plist";
    ASSERT_TRUE(writePropertyListFile(path, sampleDocument()));
    EXPECT_EQ(readPropertyListFile(path), sampleDocument());

    EXPECT_FALSE(readPropertyListFile(dir / "missing.plist").has_value());
    std::string big = dir / "big.plist";
    {
        // The inner scope closes and flushes the stream before the file is read back.
        std::ofstream out(big, std::ios::binary);
        out << "<plist><string>";
        // Seeking past the end makes a file larger than the limit without building its contents in
        // memory. The closing tags add 17 bytes, so it ends 27 bytes over.
        out.seekp(static_cast<std::streamoff>(PROPERTY_LIST_MAX_BYTES) + 10);
        out << "</string></plist>";
    }
    EXPECT_FALSE(readPropertyListFile(big).has_value());
}
