// Script lines: what each accepted line means, and which lines are refused.
#include "app/ScriptCommand.h"

#include <gtest/gtest.h>

namespace {

using Kind = ScriptCommand::Kind;

// Feeds single lines to parseScriptLine and checks the variant it returns: a ScriptError for a
// refused line, otherwise an optional command that is empty when the line asks for nothing. This
// helper unwraps both layers for the tests of accepted lines. A refused line fails the expectation
// and then makes std::get throw, which ends that test; an empty optional fails too but yields a
// default command, so the caller's checks still run.
ScriptCommand parsed(const std::string& text) {
    ParsedLine line = parseScriptLine(text, 7);
    EXPECT_TRUE(std::holds_alternative<std::optional<ScriptCommand>>(line)) << text;
    auto command = std::get<std::optional<ScriptCommand>>(line);
    EXPECT_TRUE(command.has_value()) << text;
    return command.value_or(ScriptCommand{});
}

TEST(ScriptCommand, BlankAndCommentLinesAreNoCommands) {
    for (const char* text : {"", "   \t", "# a comment", "   # indented comment"}) {
        ParsedLine line = parseScriptLine(text, 1);
        ASSERT_TRUE(std::holds_alternative<std::optional<ScriptCommand>>(line)) << text;
        EXPECT_FALSE(std::get<std::optional<ScriptCommand>>(line).has_value()) << text;
    }
}

// At 60 frames a second, 0.01 s is 0.6 of a frame and rounds up to 1, while 0.005 s is 0.3 and
// rounds down to 0, so a positive wait can last no frames.
TEST(ScriptCommand, WaitCountsWholeFramesRounded) {
    struct Case {
        const char* text;
        int frames;
    } cases[] = {{"wait 1", 60},
                 {"wait 0.6", 36},
                 {"wait 0.01", 1},
                 {"wait 0.005", 0},
                 {"wait 2.5 # trailing comment", 150}};
    for (const Case& c : cases) {
        ScriptCommand command = parsed(c.text);
        EXPECT_EQ(command.kind, Kind::Wait);
        EXPECT_EQ(command.frames, c.frames) << c.text;
    }
}

TEST(ScriptCommand, SetKeepsTypeAndStringRestOfLine) {
    ScriptCommand b = parsed("set bool night-mode true");
    EXPECT_EQ(b.valueType, ScriptCommand::ValueType::Bool);
    EXPECT_TRUE(b.boolValue);
    ScriptCommand i = parsed("set int shareStoryPer -30");
    EXPECT_EQ(i.valueType, ScriptCommand::ValueType::Int);
    EXPECT_EQ(i.intValue, -30);
    // The string is the rest of the line, inner spaces and '#' included.
    ScriptCommand s = parsed("set string shareStoryText Read this #now,  friend");
    EXPECT_EQ(s.key, "shareStoryText");
    EXPECT_EQ(s.text, "Read this #now,  friend");
    // A key with nothing after it is accepted and means an empty string.
    EXPECT_EQ(parsed("set string firstStory").text, "");
}

TEST(ScriptCommand, HostTextsAreTheRestOfTheLine) {
    ScriptCommand params = parsed("host params {\"lobbyType\": \"LIST\", \"c\": \"#1\"}");
    EXPECT_EQ(params.kind, Kind::HostParams);
    EXPECT_EQ(params.text, "{\"lobbyType\": \"LIST\", \"c\": \"#1\"}");
    ScriptCommand link = parsed("host deeplink open vl://story/lantern_path now");
    EXPECT_EQ(link.text, "open vl://story/lantern_path now");
    // Only the first bar separates title from text; the second stays in the text.
    ScriptCommand message = parsed("host message Hello there|It is | late");
    EXPECT_EQ(message.title, "Hello there");
    EXPECT_EQ(message.text, "It is | late");
    EXPECT_EQ(parsed("host consent").kind, Kind::HostConsent);
}

// One space or tab after the verb is the separator and is dropped; further spaces belong to the
// text. A final carriage return goes, but the space before it stays.
TEST(ScriptCommand, LinksAndActionsKeepTheirEdgeSpaces) {
    EXPECT_EQ(parsed("host action  Claim  ").text, " Claim  ");
    EXPECT_EQ(parsed("host deeplink\tvl://story/x \r").text, "vl://story/x ");
}

TEST(ScriptCommand, TouchesTakeDesignCoordinates) {
    ScriptCommand tap = parsed("tap 400.5 -2");
    EXPECT_EQ(tap.kind, Kind::Tap);
    EXPECT_FLOAT_EQ(tap.point.x, 400.5f);
    EXPECT_FLOAT_EQ(tap.point.y, -2.0f);
    EXPECT_EQ(parsed("up 1 2").kind, Kind::Up);
}

// Besides unknown words and wrong argument counts, the list holds numbers that parse but cannot be
// used: nan is no coordinate, 1e9 seconds would be 6e10 frames, and 9999999999 is beyond a 32-bit
// int.
TEST(ScriptCommand, BadLinesNameTheProblemAndTheLine) {
    const char* bad[] = {
        "jump 1 2",
        "tap 1",
        "tap 1 2 3",
        "tap x 2",
        "tap nan 1",
        "wait",
        "wait -1",
        "wait soon",
        "wait 1e9",
        "set float a 1",
        "set bool a maybe",
        "set int a 1.5",
        "set int a 9999999999",
        "set bool",
        "host",
        "host dance",
        "host deeplink",
        "host message no bar",
        "host consent now",
        "dump now",
        "screenshot",
        "webview",
        "quit 0",
    };
    for (const char* text : bad) {
        ParsedLine line = parseScriptLine(text, 12);
        ASSERT_TRUE(std::holds_alternative<ScriptError>(line)) << text;
        // The number passed in comes back in the error, which is how a message can point at its
        // script line.
        EXPECT_EQ(std::get<ScriptError>(line).line, 12);
        EXPECT_FALSE(std::get<ScriptError>(line).message.empty());
    }
}

} // namespace
