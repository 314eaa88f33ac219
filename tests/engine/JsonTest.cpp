// JSON text builders: escaping must always yield valid JSON.
#include "engine/base/Json.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

// Compares the text made by the JSON helpers with exact expected strings, first for quoting single
// strings and then for whole objects, arrays and numbers. The helpers keep no shared state, so the
// cases are independent.
TEST(Json, QuoteEscapesAndRepairs) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // Each byte that can't be decoded becomes its own U+FFFD, written EF BF BD: the two bytes E4
    // B8 give two of them. The row with a NUL passes its length of 8, since the text would
    // otherwise end after "nul".
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
        {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
        {"Grüße 世界 🙂", "\"Grüße 世界 🙂\""},
        {"/</script>", "\"/</script>\""},
        // Invalid UTF-8: lone continuation, truncated sequence, overlong form,
        // surrogate, past U+10FFFF, stray lead byte at the end.
        {"a\x80z", "\"a\xEF\xBF\xBDz\""},
        {"\xE4\xB8", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"ok\xF0", "\"ok\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonQuote(c.input), c.expected) << c.input;
    }
}

TEST(Json, ObjectWriterBuildsMembersInOrder) {
    JsonObjectWriter writer;
    // addRaw() inserts its text unquoted, so it must already be JSON, as the array built here is.
    writer.addString("call", "share")
        .addInt("id", -3)
        .addNumber("t", 0.25)
        .addBool("ok", false)
        .addNull("none")
        .addRaw("args", jsonStringArray({"a\"b", "c"}));
    EXPECT_EQ(writer.object(),
              "{\"call\":\"share\",\"id\":-3,\"t\":0.25,\"ok\":false,\"none\":null,"
              "\"args\":[\"a\\\"b\",\"c\"]}");
    EXPECT_EQ(JsonObjectWriter().object(), "{}");
    // JSON has no way to write infinity, so null stands in.
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(jsonArray({}), "[]");
}
