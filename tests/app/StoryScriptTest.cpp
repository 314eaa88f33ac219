// Script model: node decoding, the line-value conversion, and loading good and
// malformed files without ever reading outside the document.
#include "src/reader/StoryScript.h"

#include "engine/platform/FileSystem.h"
#include "tests/story/FormatCases.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Covers the script model from raw JSON to decoded nodes. Tests of node decoding load text
// directly, while those on this fixture go through the search paths to real story folders and get
// a fresh script each. A load returns a status and replaces whatever the script held, and nodes
// are then read by index, with problems reported on the node itself rather than by failing the
// load. The last test runs the story format's shared case tables through the same functions.
class StoryScriptFiles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileSystem::instance().setSearchPaths({VELMORA_TEST_FIXTURES "/app/content"});
    }
    // The file system is a singleton, so paths left set here would leak into the next test.
    void TearDown() override { engine::FileSystem::instance().reset(); }
    StoryScript script;
};

} // namespace

TEST(StoryScriptNodes, DecodesEachKindAsTheReaderConsumesIt) {
    StoryScript script;
    ASSERT_EQ(script.loadFromText(R"([
        {"type": "text", "message": "Hi", "id": 1, "name": "Sam", "lineValue": "7"},
        {"type": "text", "lineValue": "3"},
        {"type": "announcement", "message": "Dawn", "id": 3, "name": "X"},
        {"type": "image", "message": "pic.png", "id": 2, "name": "Ana"},
        {"type": "narration", "message": "m", "lineValue": "1"},
        {"type": "choice", "choicetextA": "A", "choicefileA": "a.json", "message": "ignored"}
    ])"),
              ScriptLoadStatus::Ok);
    ASSERT_EQ(script.nodeCount(), 6);

    ScriptNode text = script.node(0);
    EXPECT_TRUE(text.isValid());
    EXPECT_EQ(text.kind, NodeKind::Text);
    EXPECT_EQ(text.message, "Hi");
    // Id 1 is what makes this the main character.
    EXPECT_TRUE(text.isMainCharacter());
    EXPECT_EQ(text.name, "Sam");
    EXPECT_EQ(text.lineValue, 7);

    ScriptNode defaults = script.node(1);
    EXPECT_TRUE(defaults.isValid());
    // A text node with only a type and a lineValue is still valid: the missing message becomes
    // empty and the missing id becomes 0.
    EXPECT_EQ(defaults.message, "");
    EXPECT_EQ(defaults.characterId, 0);

    ScriptNode announcement = script.node(2);
    EXPECT_EQ(announcement.kind, NodeKind::Announcement);
    EXPECT_TRUE(announcement.isValid()) << "announcements need no lineValue";
    // The JSON gives id 3 and name X, and both are dropped for an announcement.
    EXPECT_EQ(announcement.characterId, 0);
    EXPECT_EQ(announcement.name, "");

    ScriptNode image = script.node(3);
    EXPECT_EQ(image.kind, NodeKind::Image);
    EXPECT_TRUE(image.isValid()) << "images need no lineValue";
    EXPECT_EQ(image.message, "pic.png");
    EXPECT_EQ(image.characterId, 2);

    ScriptNode other = script.node(4);
    // A type that is not known falls back to Text but keeps its own type string, so callers can
    // still tell it apart.
    EXPECT_EQ(other.kind, NodeKind::Text);
    EXPECT_EQ(other.type, "narration");

    ScriptNode choice = script.node(5);
    EXPECT_EQ(choice.kind, NodeKind::Choice);
    EXPECT_EQ(choice.choiceTextA, "A");
    EXPECT_EQ(choice.choiceFileA, "a.json");
    EXPECT_EQ(choice.choiceTextB, "");
    EXPECT_EQ(choice.message, "") << "a choice reads nothing but its answers";
    EXPECT_TRUE(script.endsWithChoice());
    EXPECT_EQ(script.messageLength(0), 2u);
    EXPECT_EQ(script.nodeType(4), "narration");
}

TEST(StoryScriptNodes, MarksBadNodesAndKeepsTheCharacterInRange) {
    StoryScript script;
    // Each entry breaks one rule. The id 4294967296 is 2 to the power 32, which would turn into a
    // valid-looking 0 if it were cut to 32 bits before the range check.
    ASSERT_EQ(script.loadFromText(R"([
        {"message": "no type", "lineValue": "1"},
        {"type": "text", "message": "no line"},
        {"type": "text", "id": 6, "lineValue": "1"},
        {"type": "text", "id": -1, "lineValue": "1"},
        {"type": "text", "id": 4294967296, "lineValue": "1"},
        {"type": "text", "id": "1", "lineValue": "1"},
        {"type": "image", "id": 2.5},
        "not an object",
        {"type": 5, "lineValue": "1"}
    ])"),
              ScriptLoadStatus::Ok);
    // Row i belongs to entry i above, so the two lists must be edited together. The image in row 6
    // reports its fractional id and not a missing lineValue, because images need none, and a type
    // that is not a string counts as missing.
    const NodeProblem expected[] = {
        NodeProblem::MissingType,  NodeProblem::MissingLineValue, NodeProblem::BadCharacter,
        NodeProblem::BadCharacter, NodeProblem::BadCharacter,     NodeProblem::BadCharacter,
        NodeProblem::BadCharacter, NodeProblem::NotAnObject,      NodeProblem::MissingType,
    };
    // An ASSERT, because the loop below indexes expected by node number and a longer script would
    // run past its end.
    ASSERT_EQ(script.nodeCount(), int(std::size(expected)));
    for (int i = 0; i < script.nodeCount(); ++i) {
        ScriptNode node = script.node(i);
        EXPECT_EQ(node.problem, expected[i]) << "node " << i;
        // Even a node marked bad carries an id from 0 to CHARACTER_COUNT - 1, so code that indexes
        // by character before looking at the problem stays in bounds.
        EXPECT_GE(node.characterId, 0) << "node " << i;
        EXPECT_LT(node.characterId, CHARACTER_COUNT) << "node " << i;
    }
    // One below the range, one past its end, and the largest int, where index arithmetic would
    // overflow.
    for (int index : {-1, script.nodeCount(), INT_MAX}) {
        EXPECT_EQ(script.node(index).problem, NodeProblem::NotAnObject);
        EXPECT_EQ(script.nodeType(index), "");
        EXPECT_EQ(script.messageLength(index), 0u);
    }
}

TEST(StoryScriptNodes, LineValueConvertsLikeADecimalPrefix) {
    // The conversion skips leading white space, takes one optional sign and then digits up to the
    // first other character. In "- 3" the space after the sign ends the number before any digit,
    // giving 0, and values beyond int stop at its limits instead of wrapping.
    const std::pair<const char*, int> cases[] = {
        {"7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"  -5", -5},
        {"+3x", 3},
        {"- 3", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"\t\n 42", 42},
    };
    for (auto [text, value] : cases) {
        EXPECT_EQ(parseLineValue(text), value) << '"' << text << '"';
    }
}

TEST(StoryScriptNodes, MalformedTextGivesAnEmptyUnreadableScript) {
    // A parser that recurses once per bracket could exhaust the stack at this depth, so the load
    // has to give up with a status. Below, 1e400 is well-formed JSON but too large for a double,
    // whose maximum is about 1.8e308, and it makes the whole text unparsable.
    std::string deep(100000, '[');
    const std::pair<std::string, ScriptLoadStatus> cases[] = {
        {"", ScriptLoadStatus::Unparsable},
        {"[{\"type\": \"text\"", ScriptLoadStatus::Unparsable},
        {"[{\"type\":\"text\",\"id\":1e400}]", ScriptLoadStatus::Unparsable},
        {deep, ScriptLoadStatus::Unparsable},
        {"{\"type\": \"text\"}", ScriptLoadStatus::NotArray},
        {"\"text\"", ScriptLoadStatus::NotArray},
    };
    for (const auto& [text, status] : cases) {
        StoryScript script;
        // Loads a good script that ends with a choice first, so leftovers from it would show up in
        // the node count or in endsWithChoice after the failed load.
        ASSERT_EQ(script.loadFromText("[{\"type\":\"choice\"}]"), ScriptLoadStatus::Ok);
        // Cuts the printed text so that a failure on the deep case does not print 100000 brackets.
        EXPECT_EQ(script.loadFromText(text), status) << text.substr(0, 40);
        EXPECT_FALSE(script.isReadable());
        EXPECT_EQ(script.nodeCount(), 0);
        EXPECT_FALSE(script.endsWithChoice()) << "the previous document must be gone";
    }
}

TEST(StoryScriptNodes, AnEmptyArrayIsAValidStoryWithNothingToShow) {
    StoryScript script;
    // Readable and empty are separate answers: this script has no nodes, just like a failed load,
    // but isReadable stays true.
    EXPECT_EQ(script.loadFromText("[]"), ScriptLoadStatus::Ok);
    EXPECT_TRUE(script.isReadable());
    EXPECT_EQ(script.nodeCount(), 0);
    EXPECT_FALSE(script.endsWithChoice());
}

TEST_F(StoryScriptFiles, LoadsFromTheStoryFolderAndReplacesThePreviousFile) {
    ASSERT_EQ(script.load("tiny", "story.json"), ScriptLoadStatus::Ok);
    EXPECT_EQ(script.nodeCount(), 4);
    EXPECT_TRUE(script.endsWithChoice());

    ASSERT_EQ(script.load("tiny", "stay.json"), ScriptLoadStatus::Ok);
    EXPECT_EQ(script.nodeCount(), 1);
    EXPECT_FALSE(script.endsWithChoice());
    EXPECT_EQ(script.node(0).lineValue, 12);
    // Index 1 was within the four nodes of the first file, so a node from there would give the
    // reload away.
    EXPECT_EQ(script.node(1).problem, NodeProblem::NotAnObject);
}

TEST_F(StoryScriptFiles, BadFilesAndIdsAreReportedNotFollowed) {
    EXPECT_EQ(script.load("tiny", "missing.json"), ScriptLoadStatus::Missing);
    EXPECT_EQ(script.load("broken", "story.json"), ScriptLoadStatus::Unparsable);
    EXPECT_EQ(script.load("notarray", "story.json"), ScriptLoadStatus::NotArray);
    // The id is judged before the file is looked for, which is why these give UnsafeId and not
    // Missing. All three entry points must refuse the same ids.
    for (const char* id : {"../content/stories/tiny", "tiny/..", "", "ti ny", "tiny\"", "a\\b"}) {
        EXPECT_EQ(script.load(id, "story.json"), ScriptLoadStatus::UnsafeId) << id;
        EXPECT_FALSE(StoryScript::scriptPath(id, "story.json")) << id;
        EXPECT_FALSE(StoryScript::storyExists(id)) << id;
    }
    EXPECT_EQ(script.nodeCount(), 0);
    EXPECT_TRUE(StoryScript::storyExists("tiny"));
    // A well-formed id is not enough, there must be a story behind it.
    EXPECT_FALSE(StoryScript::storyExists("nope"));
}

// The story format's tables as the reader meets them: the paths it builds and
// the line values it reads.
TEST(StoryScriptNodes, FormatTablesGiveTheReaderTheSameVerdicts) {
    for (const auto& [id, valid] : formatcases::STORY_IDS) {
        EXPECT_EQ(StoryScript::scriptPath(id, "story.json").has_value(), valid) << id;
    }
    // The story id is one that passes, so the branch file name alone decides the verdict.
    for (const auto& [name, valid] : formatcases::BRANCH_FILES) {
        EXPECT_EQ(StoryScript::scriptPath("tiny", name).has_value(), valid) << name;
    }
    for (const auto& [text, exact, reader] : formatcases::LINE_VALUES) {
        EXPECT_EQ(parseLineValue(text), reader) << text;
    }
}

TEST(StoryScriptNodes, ShownTextsAreReadInNfcAndKeysAsWritten) {
    // "Việt" typed decomposed (e, combining circumflex, combining dot below)
    // in every shown text, and in the line value and the file name, which are
    // keys and stay as written.
    const std::string nfd = "Vie\xcc\x82\xcc\xa3t", nfc = "Vi\xe1\xbb\x87t";
    StoryScript script;
    ASSERT_EQ(script.loadFromText("[{\"type\": \"text\", \"message\": \"" + nfd +
                                  "\", \"id\": 1, \"name\": \"" + nfd + "\", \"lineValue\": \"" +
                                  nfd + "\"}, {\"type\": \"choice\", \"choicetextA\": \"" + nfd +
                                  "\", \"choicetextB\": \"" + nfd + "\", \"choicefileA\": \"" +
                                  nfd + ".json\"}]"),
              ScriptLoadStatus::Ok);
    ScriptNode text = script.node(0);
    EXPECT_EQ(text.message, nfc);
    EXPECT_EQ(text.name, nfc);
    EXPECT_EQ(script.document()[0]["lineValue"].GetString(), nfd);
    ScriptNode choice = script.node(1);
    EXPECT_EQ(choice.choiceTextA, nfc);
    EXPECT_EQ(choice.choiceTextB, nfc);
    EXPECT_EQ(choice.choiceFileA, nfd + ".json");
}
