// The nesting guard in front of RapidJSON's recursive parser.
#include "src/core/JsonGuard.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}
} // namespace

TEST(CoreJsonGuard, RefusesNestingPastTheLimitOnly) {
    rapidjson::Document doc;
    EXPECT_TRUE(parseJsonGuarded(doc, nested(MAX_JSON_DEPTH)));
    EXPECT_TRUE(doc.IsArray());
    EXPECT_FALSE(parseJsonGuarded(doc, nested(MAX_JSON_DEPTH + 1)));
    EXPECT_TRUE(doc.IsNull()) << "a refused text leaves no half document";

    std::string brackets = "[\"" + std::string(500, '[') + "\\\"{{{\"]";
    EXPECT_TRUE(jsonDepthWithin(brackets, 1)) << "brackets inside strings do not count";
    EXPECT_TRUE(parseJsonGuarded(doc, brackets));
    EXPECT_FALSE(jsonDepthWithin("{\"a\":[{\"b\":[1]}]}", 3));
    EXPECT_TRUE(jsonDepthWithin("{\"a\":[{\"b\":[1]}]}", 4));
}
