// Opening addresses: which ones pass, what is logged, and that the desktop hands
// the address to xdg-open as one argument, with no shell in between.
#include "engine/platform/UrlOpener.h"

#include "engine/platform/EffectsLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UrlOpener::instance().clear();
        EffectsLog::instance().reset();
        EffectsLog::instance().captureForTesting(true);
    }
    void TearDown() override {
        UrlOpener::instance().setMode(UrlOpenerMode::RecordOnly);
        UrlOpener::instance().clear();
        EffectsLog::instance().reset();
    }
};

} // namespace

TEST_F(UrlOpenerTest, AcceptsOnlyWebAndMailAddressesWithoutControlCharacters) {
    struct Case {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://velmora.example/story/abc", true},
        {"http://velmora.example", true},
        {"HTTPS://VELMORA.EXAMPLE/", true},
        {"mailto:support@velmora.example?subject=Hi", true},
        {"MailTo:a@b", true},
        {"https://", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"vl://story/abc", false},
        {"httpx://a", false},
        {"--help", false},
        {"", false},
        {"https://a.example/\nX-Injected: 1", false},
        {"https://a.example/\t", false},
        {"https://a.example/\x7f", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openUrl(c.url), c.accepted) << c.url;
    }

    std::vector<std::string> accepted;
    for (const Case& c : cases) {
        if (c.accepted) {
            accepted.push_back(c.url);
        }
    }
    EXPECT_EQ(UrlOpener::instance().opened(), accepted);
    auto lines = EffectsLog::instance().capturedLines();
    ASSERT_EQ(lines.size(), accepted.size());
    EXPECT_NE(lines[0].find(R"("kind":"openURL","url":"https://velmora.example/story/abc")"),
              std::string::npos)
        << lines[0];
}

TEST_F(UrlOpenerTest, DesktopPassesTheAddressToXdgOpenAsOneArgument) {
    // A stand-in xdg-open on PATH reports its arguments through a FIFO; reading
    // the FIFO blocks until it has written, so the test waits without sleeping.
    auto dir = std::filesystem::temp_directory_path() / "velmora-url-opener-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto fifo = dir / "args";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto script = dir / "xdg-open";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << fifo.string() << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    UrlOpener::instance().setMode(UrlOpenerMode::System);
    // Each of these would leave a file behind if a shell ever saw the address.
    std::string hostile = "https://a.example/?q=$(touch " + (dir / "x").string() + ");echo>" +
                          (dir / "out").string() + " 'z' \"w\" `v` & |";
    bool opened = openUrl(hostile);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);

    std::ifstream in(fifo);
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args, "1|" + hostile + "|");
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    std::filesystem::remove_all(dir);
}
