// Words counted as a reader counts them, in scripts with and without spaces.
#include "engine/text/WordCount.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(WordCount, CountsWordsWithAndWithoutSpaces) {
    struct Case {
        const char* text;
        int words;
    };
    const Case cases[] = {
        {"Hi {smile}", 2},
        {"ok I'm taking the shortcut, 3.14 miles!", 7},
        {"... -- !!", 0},
        {"\xf0\x9f\x91\x8b \xf0\x9f\x8e\x89", 0}, // emoji
        {"\xe0\xb8\x81\xe0\xb8\xb1\xe0\xb8\x99\xe0\xb9\x84\xe0\xb8\xab\xe0\xb8\xa1"
         "\xe0\xb8\x84\xe0\xb8\xa3\xe0\xb8\xb1\xe0\xb8\x9a",
         3}, // Thai: kan mai khrap
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x96\x87\xe7\xab\xa0"
         "\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82",
         4}, // nihongo no bunshou desu.
        {"\xec\x95\x88\xeb\x85\x95\xed\x95\x98\xec\x84\xb8\xec\x9a\x94 "
         "\xeb\xb0\x98\xea\xb0\x91\xec\x8a\xb5\xeb\x8b\x88\xeb\x8b\xa4",
         2}, // Korean
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countWords(c.text), c.words) << c.text;
    }
}
