// The downloaded counts as the picker reads them, and the request bodies: counts
// files are outside input, so every malformed shape must give zeros, not a crash.
#include "src/reader/EmojiCounts.h"
#include "src/reader/ReactionRequests.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Row = EmojiCounts::Row;

struct CountsCase {
    const char* what;
    std::string text;
    Row expected;
};

} // namespace

TEST(EmojiCounts, ReadsTheLinesRowAndZerosWhatIsMissingOrMalformed) {
    // Bad elements and bad structure are treated differently. A wrong or missing element zeroes
    // only its own place, so [7,8] gives 7, 8, 0, 0, 0, while text that cannot be accepted as a
    // whole gives five zeros. The last case is balanced JSON, yet even its leading 1 is dropped.
    // The bracket runs would cost a recursive parser one stack frame per level, and 4000000000
    // does not fit a signed 32-bit integer.
    const CountsCase cases[] = {
        {"a full row", R"({"json":{"12":[1,2,3,4,5],"13":[9,9,9,9,9]}})", {1, 2, 3, 4, 5}},
        {"extra elements are ignored", R"({"json":{"12":[1,2,3,4,5,6]}})", {1, 2, 3, 4, 5}},
        {"a short array", R"({"json":{"12":[7,8]}})", {7, 8, 0, 0, 0}},
        {"non-integers", R"({"json":{"12":[1,"2",2.5,null,true]}})", {1, 0, 0, 0, 0}},
        {"a large count", R"({"json":{"12":[0,0,0,0,4000000000]}})", {0, 0, 0, 0, 4000000000}},
        {"another line only", R"({"json":{"13":[1,1,1,1,1]}})", {}},
        {"the row not an array", R"({"json":{"12":{"0":1}}})", {}},
        {"json not an object", R"({"json":[[1,2,3,4,5]]})", {}},
        {"no json member", R"({"12":[1,2,3,4,5]})", {}},
        {"not an object", "[1,2,3]", {}},
        {"not JSON", "<html>502</html>", {}},
        {"cut short", R"({"json":{"12":[1,2,)", {}},
        {"empty", "", {}},
        {"deep nesting", std::string(200000, '[') + std::string(200000, ']'), {}},
        {"deep nesting inside the row",
         R"({"json":{"12":[1,)" + std::string(100000, '[') + std::string(100000, ']') + "]}}",
         {}},
    };
    for (const CountsCase& c : cases) {
        EXPECT_EQ(EmojiCounts::forLine(c.text, 12), c.expected) << c.what;
    }
}

TEST(EmojiCounts, FileLargerThanOneMebibyteIsNotRead) {
    // The process id keeps test processes running at the same time from sharing a file.
    auto path = std::filesystem::temp_directory_path() /
                ("velmora-counts-" + std::to_string(::getpid()) + ".json");
    // The text stops inside the open "pad" string, so filler of any length followed by the two
    // closing bytes is still valid JSON. Only the size can then decide whether the row is read.
    std::string row = R"({"json":{"12":[1,2,3,4,5]},"pad":")";
    {
        std::ofstream out(path, std::ios::binary);
        // The 2 is the closing quote and brace: row, filler and ending add up to exactly
        // MAX_FILE_BYTES, the largest size that is still read.
        out << row << std::string(EmojiCounts::MAX_FILE_BYTES - row.size() - 2, 'x') << "\"}";
    }
    EXPECT_EQ(std::filesystem::file_size(path), EmojiCounts::MAX_FILE_BYTES);
    EXPECT_EQ(EmojiCounts::readForLine(path.string(), 12), (Row{1, 2, 3, 4, 5}));
    {
        // The block ends the stream's life, so every byte is written out before the file is read
        // back.
        std::ofstream out(path, std::ios::binary);
        // Subtracting 1 instead of 2 makes the file one byte longer than the limit.
        out << row << std::string(EmojiCounts::MAX_FILE_BYTES - row.size() - 1, 'x') << "\"}";
    }
    EXPECT_EQ(EmojiCounts::readForLine(path.string(), 12), Row{});
    std::filesystem::remove(path);
    // A file that does not exist gives the same zeros as one that is too large.
    EXPECT_EQ(EmojiCounts::readForLine(path.string(), 12), Row{});
}

TEST(ReactionRequests, BodiesAreTheServiceFormatWithTheIdQuoted) {
    // Comparing whole strings also fixes the member order and the absence of blanks.
    EXPECT_EQ(ReactionRequests::voteBody("lantern_path", 12, 3),
              R"({"story":"lantern_path","lineValue":12,"emoji":3})");
    EXPECT_EQ(ReactionRequests::currentBody("lantern_path"), R"({"story":"lantern_path"})");
    EXPECT_EQ(ReactionRequests::voteBody("a", -4, 0), R"({"story":"a","lineValue":-4,"emoji":0})");
    // An id that is not a plain name cannot add members or break the body.
    std::string body = ReactionRequests::voteBody(R"(x","emoji":9,"y":"\)", 1, 2);
    rapidjson::Document doc;
    doc.Parse(body.c_str());
    ASSERT_FALSE(doc.HasParseError()) << body;
    EXPECT_STREQ(doc["story"].GetString(), R"(x","emoji":9,"y":"\)");
    EXPECT_EQ(doc["emoji"].GetInt(), 2);
    // An id that broke out of its quotes would show here as additional members, even if the
    // lookups above still found the right ones.
    EXPECT_EQ(doc.MemberCount(), 3u);
}

TEST(ReactionRequests, SuccessIsACompletedTransferWithStatus200) {
    engine::HttpResponse response;
    EXPECT_FALSE(ReactionRequests::succeeded(response));
    response.succeeded = true;
    // The transfer flag is already true, so only the status can cause these refusals; 199 and 201
    // are the direct neighbours of the one accepted value.
    for (long status : {199L, 201L, 204L, 304L, 400L, 429L, 500L}) {
        response.status = status;
        EXPECT_FALSE(ReactionRequests::succeeded(response)) << status;
    }
    response.status = 200;
    EXPECT_TRUE(ReactionRequests::succeeded(response));
    // The status stays 200, which leaves the flag as the only reason to refuse.
    response.succeeded = false;
    EXPECT_FALSE(ReactionRequests::succeeded(response));
}
