// The app's JSON guards: nesting, size and NUL bytes in front of the iterative parser.
#include "src/core/JsonGuard.h"

#include "engine/base/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Tests the guards at two levels: the app's jsonDepthWithin and parseJsonGuarded, and
// engine::parseJson, which takes explicit limits and names its refusal. This helper makes input of
// an exact depth: nested(3) gives [[[]]].
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}
} // namespace

TEST(CoreJsonGuard, RefusesNestingPastTheLimitOnly) {
    rapidjson::Document doc;
    EXPECT_TRUE(parseJsonGuarded(doc, nested(MAX_JSON_DEPTH)));
    EXPECT_TRUE(doc.IsArray());
    EXPECT_FALSE(parseJsonGuarded(doc, nested(MAX_JSON_DEPTH + 1)));
    // The document still held the array of the accepted parse above, so null here shows that a
    // refusal clears it.
    EXPECT_TRUE(doc.IsNull()) << "a refused text leaves no half document";

    // The escaped quote does not end the string, so the braces after it are still text and the
    // real depth is 1.
    std::string brackets = "[\"" + std::string(500, '[') + "\\\"{{{\"]";
    EXPECT_TRUE(jsonDepthWithin(brackets, 1)) << "brackets inside strings do not count";
    EXPECT_TRUE(parseJsonGuarded(doc, brackets));
    // Object, array, object, array: four levels, so a limit of 3 fails and 4 passes.
    EXPECT_FALSE(jsonDepthWithin("{\"a\":[{\"b\":[1]}]}", 3));
    EXPECT_TRUE(jsonDepthWithin("{\"a\":[{\"b\":[1]}]}", 4));
}

TEST(CoreJsonGuard, OneParsePathRefusesLargeTextsNulBytesAndMalformedJson) {
    using engine::JsonRefusal;
    rapidjson::Document doc;
    struct Case {
        std::string text;
        engine::JsonLimits limits;
        JsonRefusal refusal;
    };
    // Limits are depth, then size. The text [1, 2] has 6 bytes, so 5 refuses it and 6, the exact
    // size, passes.
    const Case cases[] = {
        {"[1, {\"a\": [2]}]", {}, JsonRefusal::None},
        {"[1, 2]", {64, 5}, JsonRefusal::TooLarge},
        {"[1, 2]", {64, 6}, JsonRefusal::None},
        {nested(5), {4}, JsonRefusal::TooDeep},
        {std::string("[1]\0[2]", 7), {}, JsonRefusal::HasNul},
        {"[1,]", {}, JsonRefusal::Malformed},
        {"[1] [2]", {}, JsonRefusal::Malformed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::parseJson(doc, c.text, c.limits), c.refusal) << c.text;
        if (c.refusal != JsonRefusal::None) {
            EXPECT_FALSE(doc.IsArray()) << c.text;
        }
    }
    // The app's path: a NUL byte no longer ends the text early.
    EXPECT_FALSE(parseJsonGuarded(doc, std::string("{}\0{", 4)));
}
