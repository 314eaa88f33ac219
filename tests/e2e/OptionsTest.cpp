// The command line: defaults, each option's value, and refused command lines.
#include "app/Options.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// std::get throws when the other alternative is held, so a refused command line records a failure
// and yields default options instead.
Options parsed(const std::vector<std::string>& args) {
    auto result = parseOptions(args);
    EXPECT_TRUE(std::holds_alternative<Options>(result));
    return std::holds_alternative<Options>(result) ? std::get<Options>(result) : Options{};
}

TEST(Options, DefaultsAndValues) {
    Options none = parsed({});
    EXPECT_FALSE(none.headless);
    EXPECT_EQ(none.frameSize.width, 720);
    EXPECT_EQ(none.frameSize.height, 1280);
    EXPECT_TRUE(none.contentDirs.empty());

    // --content appears in both spellings, with a space and with an equals sign. Each adds a
    // folder, and the order is kept. The single dash after --script is taken as its value, not as
    // an option.
    Options all = parsed({"--headless",
                          "--content",
                          "a",
                          "--content=b",
                          "--data",
                          "d",
                          "--frame",
                          "1080x1920",
                          "--script",
                          "-",
                          "--log",
                          "l",
                          "--story",
                          "wrong_number",
                          "--host-platform",
                          "1",
                          "--host-country",
                          "DE",
                          "--window-scale",
                          "0.5"});
    EXPECT_TRUE(all.headless);
    EXPECT_EQ(all.contentDirs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(all.dataDir, "d");
    EXPECT_EQ(all.frameSize.width, 1080);
    EXPECT_EQ(all.frameSize.height, 1920);
    EXPECT_EQ(all.script, "-");
    EXPECT_EQ(all.story, "wrong_number");
    EXPECT_EQ(all.hostPlatform, 1);
    EXPECT_EQ(all.hostCountry, "DE");
    EXPECT_FLOAT_EQ(all.windowScale, 0.5f);
}

TEST(Options, RefusedCommandLines) {
    // Each line has one fault: an unknown name, a missing value, a value out of range or of the
    // wrong form, or a value given to a plain flag. Read as width by height, 0x100 has a width of
    // zero.
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"},
        {"--data"},
        {"--frame", "720"},
        {"--frame", "0x100"},
        {"--frame", "100000x100000"},
        {"--frame", "-1x5"},
        {"--host-platform", "two"},
        {"--host-country", "Germany"},
        {"--window-scale", "0"},
        {"--headless=yes"},
        {"--script", "s.txt"}, // a script needs --headless
    };
    for (const auto& args : bad) {
        auto result = parseOptions(args);
        // An ASSERT is needed because the std::get below would throw on a command line that was
        // accepted.
        ASSERT_TRUE(std::holds_alternative<OptionsError>(result)) << args[0];
        EXPECT_FALSE(std::get<OptionsError>(result).message.empty());
    }
}

TEST(Options, OneValuePerOptionAndTheLinkAnywhere) {
    // The link may stand between options and needs no option name. The -1 is read as the
    // platform's value in spite of its dash.
    Options options = parsed({"--content", "a", "vl://story/tiny", "--content", "b", "--data", "x",
                              "--data=y", "--host-platform", "-1", "-h"});
    EXPECT_EQ(options.contentDirs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(options.deepLink, "vl://story/tiny");
    EXPECT_EQ(options.dataDir, "y") << "the last one counts";
    EXPECT_EQ(options.hostPlatform, -1);
    EXPECT_TRUE(options.help);
    // In the first, --content takes "a" and leaves "b" as a stray word. The others have an empty
    // value, a word that is no link, and an option without its value.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--content", "a", "b"}, {"--data="}, {"story"}, {"--content"}}) {
        EXPECT_TRUE(std::holds_alternative<OptionsError>(parseOptions(bad))) << bad.back();
    }
}

TEST(Options, DefaultDataFolderFollowsXdgThenHome) {
    // The environment belongs to the whole process, so the old values are put back at the end.
    // They are copied into strings because a later setenv may invalidate what getenv returned.
    std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/reader", 1);
    ::setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(defaultDataDir(), "/xdg/velmora");
    // A relative XDG_DATA_HOME is not valid and is ignored.
    ::setenv("XDG_DATA_HOME", "rel", 1);
    // Under HOME the usual .local/share is added, whereas an XDG folder gets only the program's
    // own name.
    EXPECT_EQ(defaultDataDir(), "/home/reader/.local/share/velmora");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultDataDir(), "/home/reader/.local/share/velmora");
    // An empty copy stands for a variable that was not set, so it is removed again and not set to
    // "".
    savedXdg.empty() ? ::unsetenv("XDG_DATA_HOME") : ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    ::setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
