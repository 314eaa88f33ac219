// The web view stand-in's reading of addresses and local pages.
#include "engine/ui/WebPage.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(WebViewPage, SchemesAndLocalPaths) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* local; // nullptr: not a local page
    } cases[] = {
        {"http://example.test/license", "http", nullptr},
        {"https://example.test/", "https", nullptr},
        {"HTTP://example.test/", "HTTP", nullptr},
        {"file:///tmp/page.html", "file", "/tmp/page.html"},
        {"file://localhost/tmp/a.txt", "file", "/tmp/a.txt"},
        {"pages/license.html", "", "pages/license.html"},
        {"./a:b.html", "", "./a:b.html"},
        {"mailto:someone@example.test", "mailto", nullptr},
        {"file://", "file", nullptr},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(webpage::schemeOf(c.url), c.scheme) << c.url;
        auto local = webpage::localPath(c.url);
        if (c.local) {
            EXPECT_EQ(local.value_or("<none>"), c.local) << c.url;
        } else {
            EXPECT_FALSE(local.has_value()) << c.url;
        }
    }
}

TEST(WebViewPage, MarkupBecomesReadableText) {
    // The title, style and script must vanish with their contents, including the "<p>" inside the
    // script's string. Runs of spaces and newlines shrink to one space, and blocks end up one
    // blank line apart.
    std::string page =
        "<!DOCTYPE html><html><head><title>T</title><style>p{x:1}</style></head>"
        "<body><h1>Terms</h1>\n<p>Read   these\n terms &amp; rules.</p>"
        "<script>var a = '<p>';</script><p>Age &#8805; 16&nbsp;only</p></body></html>";
    EXPECT_EQ(webpage::readableText(page),
              "Terms\n\nRead these terms & rules.\n\nAge \u2265 16 only");
    // Angle brackets alone do not make a text markup: it comes back with its newline and double
    // space untouched.
    EXPECT_EQ(webpage::readableText("plain <not a tag> text\n  kept"),
              "plain <not a tag> text\n  kept");
}
