// NFC of UTF-8 texts: decomposed letters composed, the composed and plain left
// alone, ill-formed bytes kept for whoever reports them.
#include "engine/text/Normalization.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Normalization, ComposesWhatIsDecomposedAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::string in, out;
    };
    const Case cases[] = {
        {"Vietnamese", "Vie\xcc\x82\xcc\xa3t", "Vi\xe1\xbb\x87t"},
        {"Hangul jamo", "\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab", "\xed\x95\x9c"},
        {"already composed", "Vi\xe1\xbb\x87t", "Vi\xe1\xbb\x87t"},
        {"ASCII", "plain text", "plain text"},
        {"emoji with a ZWJ", "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9",
         "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9"},
        {"ill-formed", "e\xcc\x81\xff", "e\xcc\x81\xff"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toNfc(c.in), c.out) << c.what;
        EXPECT_EQ(isNfc(c.in), c.in == c.out) << c.what;
    }
}
