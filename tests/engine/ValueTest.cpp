// Value: typed getters and the ordered dictionary.
#include "engine/platform/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

// Each row gives one stored value and what the four getters must answer when asked with the
// fallbacks false, -1, -1.0 and "fb". Only numbers cross types: the integer 7 reads as 7.0, and
// the real 2.9 reads as 2 because the fraction is cut off, not rounded. A bool is no number here,
// and the string "7" is not parsed.
TEST(Value, GettersAnswerFallbackForOtherTypes) {
    struct Case {
        Value value;
        bool asBool;
        int64_t asInt;
        double asReal;
        std::string asString;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {Value(), false, -1, -1.0, "fb"},
        {Value(true), true, -1, -1.0, "fb"},
        {Value(7), false, 7, 7.0, "fb"},
        {Value(2.9), false, 2, 2.9, "fb"},
        // Reals with no integer value must not be converted (undefined behaviour).
        {Value(nan), false, -1, nan, "fb"},
        {Value(1e300), false, -1, 1e300, "fb"},
        {Value("7"), false, -1, -1.0, "7"},
        {Value(Value::Array{Value(1)}), false, -1, -1.0, "fb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.asBool(false), c.asBool);
        EXPECT_EQ(c.value.asInt(-1), c.asInt);
        // NaN is unequal even to itself, so EXPECT_EQ would fail on the right answer.
        if (std::isnan(c.asReal)) {
            EXPECT_TRUE(std::isnan(c.value.asReal(-1.0)));
        } else {
            EXPECT_EQ(c.value.asReal(-1.0), c.asReal);
        }
        EXPECT_EQ(c.value.asString("fb"), c.asString);
    }
    // Container access on the wrong type gives an empty array or a null pointer, and so does an
    // index past the end.
    EXPECT_TRUE(Value(1).asArray().empty());
    EXPECT_EQ(Value(1).find("x"), nullptr);
    EXPECT_EQ(Value(Value::Array{}).at(0), nullptr);
}

TEST(Value, DictionaryKeepsOrderAndComparesWithIt) {
    Value::Dictionary d;
    d.set("b", Value(1));
    d["a"] = Value("x");
    d.set("b", Value(2));
    // Setting "b" a second time replaced its value in place, so it still comes before "a".
    EXPECT_EQ(d.entries()[0], (Value::Dictionary::Entry{"b", Value(2)}));
    EXPECT_EQ(d.entries()[1].first, "a");
    EXPECT_TRUE(d.erase("b"));
    EXPECT_FALSE(d.erase("b"));
    d.set("b", Value(2));
    EXPECT_EQ(d.entries()[1].first, "b") << "a key added again goes to the end";

    // After the erase, d holds "a" then "b". This one has the same pairs as "b" then "a", so only
    // the order can make them unequal.
    Value::Dictionary reordered;
    reordered.set("b", Value(2));
    reordered.set("a", Value("x"));
    EXPECT_FALSE(Value(d) == Value(reordered));
    EXPECT_FALSE(Value(1) == Value(1.0)) << "integer and real are different types";

    Value v(5);
    // Asking a non-dictionary for its mutable dictionary turns it into one, and the 5 is gone.
    v.dictionary().set("k", Value(true));
    EXPECT_TRUE(v.isDictionary());
    EXPECT_TRUE(v.find("k")->asBool());
}

TEST(Value, ToJsonIsTypedAndOrdered) {
    Value v;
    // The first call turns the null value into a dictionary; the later calls return that same one,
    // so all five keys add up.
    v.dictionary().set("sound", Value(false));
    v.dictionary().set("sessionCount", Value(3));
    v.dictionary().set("tut_story", Value("a\"b"));
    v.dictionary().set("ratio", Value(0.5));
    v.dictionary().set("list", Value(Value::Array{Value(), Value(Value::Dictionary{})}));
    EXPECT_EQ(v.toJson(), "{\"sound\":false,\"sessionCount\":3,\"tut_story\":\"a\\\"b\","
                          "\"ratio\":0.5,\"list\":[null,{}]}");
}
