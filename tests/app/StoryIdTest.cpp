// Which story ids may name a folder, and the analytics texts built from ids.
#include "src/core/StoryId.h"
#include "src/core/AnalyticsParams.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <string>

// Checks the id rule and the JSON text builders with fixed inputs. The first test takes ids at the
// edges of the rule, the second compares each builder's output byte for byte, and the third sends
// text full of JSON syntax through the same builders and parses what comes out.
TEST(StoryId, AcceptsOnlyShortPlainNames) {
    EXPECT_TRUE(isSafeStoryId("lantern_path"));
    EXPECT_TRUE(isSafeStoryId("Story-2"));
    EXPECT_TRUE(isSafeStoryId(std::string(64, 'a')));
    // The explicit length 3 keeps the bytes from the NUL onwards: without it the last id would be
    // just "x", a plain name. With 64 letters accepted above and 65 refused here, the limit
    // includes 64.
    for (std::string id : {std::string(), std::string(65, 'a'), std::string(".."),
                           std::string("a/b"), std::string("a.json"), std::string("a b"),
                           std::string("caf\xc3\xa9"), std::string("x\0y", 3)}) {
        EXPECT_FALSE(isSafeStoryId(id)) << id;
    }
}

TEST(StoryId, ParamsKeepTheirExactFormForPlainIds) {
    EXPECT_EQ(storyNameParams("lantern_path"), R"({"storyName":"lantern_path"})");
    EXPECT_EQ(missionStartedParams("lantern_path", true),
              R"({"missionID":"lantern_path", "missionName":"lantern_path", "isTutorial": true})");
    EXPECT_EQ(missionStartedParams("x", false),
              R"({"missionID":"x", "missionName":"x", "isTutorial": false})");
    EXPECT_EQ(tagNameParams("Horror"), R"({"tagName":"Horror"})");
    EXPECT_EQ(userCountryParams("DE"), R"({"userCountry": "DE"})");
}

TEST(StoryId, ParamsStayValidJsonForHostileText) {
    const std::string hostile = "a\"}, \"x\":\"\\";
    for (const std::string& text : {storyNameParams(hostile), missionStartedParams(hostile, false),
                                    tagNameParams(hostile), userCountryParams(hostile)}) {
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.HasParseError()) << text;
        ASSERT_TRUE(doc.IsObject());
        EXPECT_FALSE(doc.HasMember("x")) << "the id must not add members: " << text;
        // The first member must give back the whole input, so dropping awkward characters instead
        // of escaping them fails too.
        EXPECT_EQ(std::string(doc.MemberBegin()->value.GetString()), hostile);
    }
}
