// The story checker on a valid fixture story with one fault put in per case, on
// the command line's exit codes, and on the packaged content.
#include "src/story/NodeKind.h"
#include "tests/story/FormatCases.h"
#include "tools/storycheck/Cli.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <rapidjson/document.h>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using velmora::storycheck::runStorycheck;

namespace {

// Result of one in-process run of the checker. Its error stream is not kept, so a test of misuse
// can look only at `code`, and `out` is mostly there to explain a failed expectation.
struct CheckRun {
    int code;
    std::vector<std::string> findings; // lines that are not story summaries
    std::string out;
};

// Runs the command with its arguments, without a program name, and sorts the output lines into
// findings and summaries. With --json every printed line lands in `findings`, because no summary
// is written then.
CheckRun check(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    // The braces evaluate from left to right, so the checker has written everything before
    // out.str() copies the text. Moving `out` ahead of `code` in the struct would break that and
    // leave it empty.
    CheckRun run{runStorycheck(args, out, err), {}, out.str()};
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // A summary starts with a bare story id, as in "tiny: 6 nodes in 3 files". A finding
        // starts with a path such as "stories/tiny/left.json:0:", and its slash is outside the
        // character class, so the two cannot be confused. Static, so the pattern is compiled once.
        static const std::regex SUMMARY("^[A-Za-z0-9_-]+: [0-9]+ nodes in .*");
        if (!std::regex_match(line, SUMMARY)) {
            run.findings.push_back(line);
        }
    }
    return run;
}

// Parameterised tests have names like "ReportsExactlyItsOneFinding/InvalidJson". The slash would
// make the workspace a folder inside one that does not exist, and the copy would fail.
std::string safeName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// A fresh copy of the valid fixture, so each case breaks exactly one thing.
class Workspace {
public:
    Workspace() {
        // The random number keeps apart two workspaces of the same test, such as `older` and
        // `newer`, and test processes that run at the same time. The test name only helps to
        // recognise the folder.
        root_ = fs::temp_directory_path() /
                ("storycheck-" + std::to_string(std::random_device{}()) + "-" +
                 safeName(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The copy does not overwrite, so a leftover file under the same path would make it throw.
        // Clearing the path first also keeps old files from adding findings.
        fs::remove_all(root_);
        fs::copy(fs::path(VELMORA_TEST_FIXTURES) / "storycheck" / "base", root_,
                 fs::copy_options::recursive);
    }
    // Runs when the test leaves its scope, also after a failed ASSERT, so the folder goes away in
    // both cases.
    ~Workspace() { fs::remove_all(root_); }
    // Replaces or adds one file, or removes it when `text` is nullopt. An empty string is
    // different: it leaves an empty file. The parent folder must already be there, since ofstream
    // does not create it.
    void put(const std::string& file, const std::optional<std::string>& text) const {
        if (!text) {
            fs::remove(root_ / file);
            return;
        }
        // Binary mode writes the bytes as given, which the cases with invalid UTF-8 and byte
        // offsets need. The stream is a temporary that closes at the end of the statement, so the
        // checker reads a complete file.
        std::ofstream(root_ / file, std::ios::binary) << *text;
    }
    std::string path() const { return root_.string(); }

private:
    fs::path root_;
};

// One row of the table: the file to replace or remove, its new text, and the whole line the
// checker must print for it.
struct BrokenCase {
    const char* name;
    const char* file;                // relative to the content folder
    std::optional<std::string> text; // nothing removes the file
    const char* finding;
    // Rows that expect an error leave this out. UnreachableFile sets it to 0, because its one
    // finding is a warning.
    int code = 1; // warnings alone leave the exit code 0
};

// Paths relative to a content folder, used both to write the files and to compare with the names
// in findings.
const char* const STORY = "stories/tiny/story.json";
const char* const LEFT = "stories/tiny/left.json";
const char* const LIST = "stories/list.json";
// A valid last node that leads to both branch files of the fixture. It must stay above BROKEN:
// both are filled at start-up in the order they are written here, and rows of the table read it.
const std::string CHOICE = R"({"type": "choice", "choicetextA": "L", "choicefileA": "left.json",
                               "choicetextB": "R", "choicefileB": "right.json"})";

// Puts the node under test at index 0, which is why those rows expect "story.json:0:". The choice
// after it keeps left.json and right.json reachable; without it they could add warnings of their
// own.
std::string story(const std::string& node) {
    return "[" + node + ", " + CHOICE + "]";
}

// Builds a list with the tags t0 to t16, all distinct, which is one more than the 16 the checker
// accepts. Only the first tag goes without a leading comma.
std::string seventeenTags() {
    std::string tags;
    for (int i = 0; i < 17; ++i) {
        tags += (i ? ", \"t" : "\"t") + std::to_string(i) + "\"";
    }
    return R"([{"namespace": "tiny", "title": "T", "author": "A", "tags": [)" + tags + "]}]";
}

// Each text may hold only the fault its row names. Line value 1 is taken by node 1 of the
// fixture's story.json, so rows that put a line into left.json use "2"; with "1" they would get a
// duplicate finding as well. Byte positions count from zero: in InvalidUtf8, 33 bytes come before
// \xe9, hence "byte 33". NestedTooDeep opens 100 arrays against a limit of 64, and in EndlessLoop
// both answers lead back to the same file.
const BrokenCase BROKEN[] = {
    {"InvalidJson", STORY, "[{\"type\": \"text\",}]",
     "stories/tiny/story.json:-: invalid JSON at line 1: Missing a name for object member."},
    {"NestedTooDeep", LEFT, std::string(100, '[') + std::string(100, ']'),
     "stories/tiny/left.json:-: nested deeper than 64 levels"},
    {"RootNotArray", LEFT, R"({"type": "text"})",
     "stories/tiny/left.json:-: the root must be an array of nodes"},
    {"NodeNotObject", LEFT, "[\"hello\"]", "stories/tiny/left.json:0: a node must be an object"},
    {"NoType", LEFT, R"([{"message": "hi", "lineValue": "2"}])",
     "stories/tiny/left.json:0: node has no \"type\""},
    {"TypeNotString", LEFT, R"([{"type": 3, "lineValue": "2"}])",
     "stories/tiny/left.json:0: \"type\" must be a string"},
    {"MessageNotString", LEFT, R"([{"type": "text", "message": 5, "lineValue": "2"}])",
     "stories/tiny/left.json:0: \"message\" must be a string"},
    {"NameNotString", LEFT, R"([{"type": "text", "name": true, "lineValue": "2"}])",
     "stories/tiny/left.json:0: \"name\" must be a string"},
    {"NoLineValue", LEFT, R"([{"type": "narration", "message": "hi"}])",
     "stories/tiny/left.json:0: text node has no \"lineValue\""},
    {"LineValueNumber", LEFT, R"([{"type": "text", "lineValue": 2}])",
     "stories/tiny/left.json:0: \"lineValue\" must be a string holding a number"},
    {"LineValueNotDecimal", LEFT, R"([{"type": "text", "lineValue": "12abc"}])",
     "stories/tiny/left.json:0: \"lineValue\" \"12abc\" is not a decimal integer"},
    // "01" and "1" are both line 1 to the reader, so their reactions would mix.
    {"DuplicateLineValue", LEFT, R"([{"type": "text", "lineValue": "01"}])",
     "stories/tiny/left.json:0: line value 1 is already used at stories/tiny/story.json:1; "
     "reactions need one line value per line"},
    {"IdOutOfRange", LEFT, R"([{"type": "text", "id": 6, "lineValue": "2"}])",
     "stories/tiny/left.json:0: \"id\" 6 is outside 0 to 5"},
    {"IdNegative", LEFT, R"([{"type": "image", "id": -1, "message": "pic.png"}])",
     "stories/tiny/left.json:0: \"id\" -1 is outside 0 to 5"},
    {"IdNotInteger", LEFT, R"([{"type": "text", "id": "1", "lineValue": "2"}])",
     "stories/tiny/left.json:0: \"id\" must be an integer"},
    {"ChoiceNotLast", STORY, "[" + CHOICE + R"(, {"type": "announcement"}])",
     "stories/tiny/story.json:0: a choice must be the last node of its file; the nodes after it "
     "are never shown"},
    {"ChoiceWithoutAnswer", STORY,
     R"([{"type": "choice", "choicefileA": "left.json", "choicetextB": "R",
          "choicefileB": "right.json"}])",
     "stories/tiny/story.json:0: choice has no answer text \"choicetextA\""},
    {"BranchFileMissing", LEFT,
     R"([{"type": "choice", "choicetextA": "L", "choicefileA": "right.json",
          "choicetextB": "R", "choicefileB": "gone.json"}])",
     "stories/tiny/left.json:0: branch file \"gone.json\" is missing"},
    {"BranchFileOutsideStory", LEFT,
     R"([{"type": "choice", "choicetextA": "L", "choicefileA": "../list.json",
          "choicetextB": "R", "choicefileB": "right.json"}])",
     "stories/tiny/left.json:0: branch file \"../list.json\" must name a file inside the story "
     "folder"},
    {"UnreachableFile", "stories/tiny/spare.json", "[]",
     "stories/tiny/spare.json:-: warning: no choice leads to this branch file; it is not reachable "
     "from story.json",
     0},
    {"PictureMissing", STORY, story(R"({"type": "image", "message": "nope.png"})"),
     "stories/tiny/story.json:0: picture \"nope.png\" is missing"},
    {"PictureWithoutFile", STORY, story(R"({"type": "image", "id": 2})"),
     "stories/tiny/story.json:0: picture message names no file in \"message\""},
    {"EmojiMissing", STORY, story(R"({"type": "announcement", "message": "a {unicorn} b"})"),
     "stories/tiny/story.json:0: emoji \"unicorn\" has no picture emoji_64/unicorn.png"},
    {"EmojiNameUnsafe", STORY, story(R"({"type": "announcement", "message": "{../x}"})"),
     "stories/tiny/story.json:0: emoji name \"../x\" may use only letters, digits, \"_\" and "
     "\"-\""},
    {"UnclosedBrace", STORY, story(R"({"type": "announcement", "message": "oops {smile"})"),
     "stories/tiny/story.json:0: \"{\" without a closing \"}\" in the message"},
    {"InvalidUtf8", LEFT, "[{\"type\": \"text\", \"message\": \"caf\xe9\", \"lineValue\": \"2\"}]",
     "stories/tiny/left.json:-: invalid UTF-8 at line 1 (byte 33): save the file as UTF-8; the "
     "reader shows such bytes as boxes"},
    {"EndlessLoop", LEFT,
     R"([{"type": "text", "lineValue": "2"},
         {"type": "choice", "choicetextA": "Again", "choicefileA": "left.json",
          "choicetextB": "Once more", "choicefileB": "left.json"}])",
     "stories/tiny/left.json:1: every answer from here leads round a loop of branches that never "
     "reaches an ending; readers cannot finish the story"},
    {"ListNotArray", LIST, R"({"namespace": "tiny"})",
     "stories/list.json:-: the root must be an array of stories"},
    {"ListMissing", LIST, std::nullopt, "stories/list.json:-: file is missing or unreadable"},
    {"StoryIdUnsafe", LIST, R"([{"namespace": "a/b", "title": "T", "author": "A", "tags": ["x"]}])",
     "stories/list.json:0: story id \"a/b\" must be 1 to 64 letters, digits, \"_\" or \"-\""},
    {"StoryListedTwice", LIST,
     R"([{"namespace": "tiny", "title": "T", "author": "A", "tags": ["x"]},
         {"namespace": "tiny", "title": "T", "author": "A", "tags": ["x"]}])",
     "stories/list.json:1: story id \"tiny\" is listed twice"},
    {"TitleMissing", LIST, R"([{"namespace": "tiny", "author": "A", "tags": ["x"]}])",
     "stories/list.json:0: story has no \"title\""},
    {"AuthorNotString", LIST,
     R"([{"namespace": "tiny", "title": "T", "author": 1, "tags": ["x"]}])",
     "stories/list.json:0: \"author\" must be a string"},
    {"TagsEmpty", LIST, R"([{"namespace": "tiny", "title": "T", "author": "A", "tags": []}])",
     "stories/list.json:0: \"tags\" must be a non-empty array of strings"},
    {"TooManyTags", LIST, seventeenTags(),
     "stories/list.json:-: 17 distinct tags; at most 16 get a colour of their own"},
    {"CoverMissing", "stories/tiny/grid.png", std::nullopt,
     "stories/list.json:0: story picture stories/tiny/grid.png is missing"},
};

// GoogleTest finds this overload through the parameter's type and prints the case name in its
// messages. Without it, a failure would show the raw bytes of the struct.
void PrintTo(const BrokenCase& broken, std::ostream* os) {
    *os << broken.name;
}

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

// Runs once per row. The number of findings matters as much as the text: a fault that sets off a
// second message fails the case even if the expected line is among them.
TEST_P(BrokenContent, ReportsExactlyItsOneFinding) {
    const BrokenCase& broken = GetParam();
    Workspace content;
    content.put(broken.file, broken.text);
    const CheckRun run = check({content.path()});
    EXPECT_EQ(run.code, broken.code) << run.out;
    // Must be an ASSERT, because the next line reads element 0 and there may be none.
    ASSERT_EQ(run.findings.size(), 1u) << run.out;
    EXPECT_EQ(run.findings[0], broken.finding);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each to be
// unique, so a new row needs a `name` that keeps to this.
INSTANTIATE_TEST_SUITE_P(Table, BrokenContent, ::testing::ValuesIn(BROKEN),
                         [](const auto& info) { return std::string(info.param.name); });

// JSON string text for any bytes, NUL included.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // Unsigned matters here: where char is signed, a byte such as 0xe9 would be negative, count as
    // below 0x20 and be escaped wrongly. As it is, bytes from 0x80 up pass through unchanged.
    for (const unsigned char c : text) {
        if (c < 0x20 || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Searches the whole output, summaries included, so the text looked for has to be specific enough
// to tell a summary from a finding.
bool mentions(const CheckRun& run, const std::string& text) {
    return run.out.find(text) != std::string::npos;
}

// The format library's tables, through the checker: it refuses exactly what the
// reader and the service refuse.
TEST(StoryCheck, FormatTablesGiveTheSameVerdicts) {
    for (const auto& [id, valid] : formatcases::STORY_IDS) {
        Workspace content;
        content.put(LIST, "[{\"namespace\": " + jsonString(id) +
                              R"(, "title": "T", "author": "A", "tags": ["x"]}])");
        // Looks only for the complaint about the id. A valid id other than "tiny" names a story
        // the fixture does not hold, so other findings are expected and must not count.
        EXPECT_EQ(mentions(check({content.path()}), "must be 1 to 64 letters"), !valid)
            << jsonString(id);
    }
    for (const auto& [text, exact, reader] : formatcases::LINE_VALUES) {
        Workspace content;
        content.put(LEFT, "[{\"type\": \"text\", \"lineValue\": " + jsonString(text) + "}]");
        const CheckRun run = check({content.path()});
        // Here the whole run has to be clean, since the rest of the node is valid. A value passes
        // exactly when the table gives it an `exact` number.
        EXPECT_EQ(run.findings.empty(), exact.has_value()) << jsonString(text) << run.out;
    }
    for (const auto& [name, valid] : formatcases::BRANCH_FILES) {
        Workspace content;
        content.put(LEFT, R"([{"type": "choice", "choicetextA": "L", "choicefileA": )" +
                              jsonString(name) +
                              R"(, "choicetextB": "R", "choicefileB": "right.json"}])");
        const CheckRun run = check({content.path()});
        // A well-formed name may still belong to no file and give the "is missing" finding, so
        // only this message is compared. An empty name is invalid too, but this message is not
        // expected for it.
        EXPECT_EQ(mentions(run, "must name a file inside the story folder"),
                  !valid && !name.empty())
            << jsonString(name) << run.out;
    }
}

// Every kind of the format's table, checked by its row alone: a node with just
// the keys its row names is clean, a bad "id" counts only where the row reads
// the speaker, and a missing "lineValue" only where it reads the line.
TEST(StoryCheck, EveryKindIsCheckedByItsRow) {
    for (const story::KindRules& rules : story::KIND_TABLE) {
        // Builds a file with one node of this kind, holding the keys its row reads. `id` and
        // `name` are written for every kind, which shows that kinds that do not read the speaker
        // ignore them.
        const auto node = [&](const std::string& id, bool withLine) {
            std::string text = "[{\"type\": " + jsonString(std::string(rules.typeWord));
            if (rules.message == story::MessageUse::Text) {
                text += R"(, "message": "Hello")";
            } else if (rules.message == story::MessageUse::StoryFile) {
                text += R"(, "message": "pic.png")";
            }
            text += R"(, "id": )" + id + R"(, "name": "Di")";
            if (withLine) {
                // 90 keeps clear of line value 1 in story.json, so no duplicate finding can
                // appear.
                text += R"(, "lineValue": "90")";
            }
            if (rules.readsAnswers) {
                // Both answers lead to right.json. Pointing one at left.json, the file being
                // written, would make a branch that loops back to itself.
                text += R"(, "choicetextA": "A", "choicefileA": "right.json")"
                        R"(, "choicetextB": "B", "choicefileB": "right.json")";
            }
            return text + "}]";
        };
        const std::string word(rules.typeWord);
        Workspace content;
        // The baseline: speaker 3 is within 0 to 5 and the line value is there if the row reads
        // it. This run has to be clean, or the next two could not put a finding down to their one
        // change.
        content.put(LEFT, node("3", rules.readsLineValue));
        CheckRun run = check({content.path()});
        EXPECT_TRUE(run.findings.empty()) << word << "\n" << run.out;

        // Only the id changes, to 9, which is outside the range. Kinds that do not read the
        // speaker must stay clean.
        content.put(LEFT, node("9", rules.readsLineValue));
        run = check({content.path()});
        EXPECT_EQ(!run.findings.empty(), rules.readsSpeaker) << word << "\n" << run.out;

        // The id goes back to 3, so a finding can come only from the missing line value. For kinds
        // that read no line, the text is the same as in the baseline.
        content.put(LEFT, node("3", false));
        run = check({content.path()});
        EXPECT_EQ(!run.findings.empty(), rules.readsLineValue) << word << "\n" << run.out;
    }
}

TEST(StoryCheck, CleanFixturePassesWithItsSummary) {
    Workspace content;
    const CheckRun run = check({content.path()});
    EXPECT_EQ(run.code, 0) << run.out;
    // The exit code alone would not be enough, because warnings and notices leave it at 0.
    EXPECT_TRUE(run.findings.empty()) << run.out;
    // The three files are story.json and its two branches, and each branch is one of the two
    // endings. The word "points" stays plural even for 1.
    EXPECT_NE(run.out.find("tiny: 6 nodes in 3 files, 10 words, 1 branch points, 2 endings"),
              std::string::npos)
        << run.out;
}

TEST(StoryCheck, HelpExitsCleanAndMisuseExitsWithTwo) {
    const CheckRun help = check({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--content"), std::string::npos) << help.out;
    // This call and the next get past the parser and are turned down by runStorycheck itself, for
    // no folder and for one that does not exist. The last two fail in CLI11: an option without its
    // value, and an unknown option next to a valid folder.
    EXPECT_EQ(check({}).code, 2);
    EXPECT_EQ(check({"/no/such/content/folder"}).code, 2);
    EXPECT_EQ(check({"--content"}).code, 2);
    EXPECT_EQ(check({"--bogus", VELMORA_CONTENT_DIR}).code, 2);
}

// An author's folder with its own list (the packaged stories and one more)
// over the packaged content: files come from the first folder that has them.
TEST(StoryCheck, OverlayFolderOverThePackagedContent) {
    Workspace overlay;
    std::ifstream in(fs::path(VELMORA_CONTENT_DIR) / "stories" / "list.json");
    // The extra parentheses around the first iterator are needed. Without them C++ reads the line
    // as the declaration of a function named `list`.
    std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cuts the text at its last bracket, the one that closes the list, and adds one more story
    // before closing it again. Searching from the front would hit the end of a story's tags. The
    // comma relies on the packaged list holding at least one story.
    list = list.substr(0, list.rfind(']')) +
           R"(, {"namespace": "tiny", "title": "T", "author": "A", "tags": ["Mystery"]}])";
    overlay.put(LIST, list);

    // The same two folders in the same order, once as options and once as plain arguments; both
    // forms must give the same result.
    for (const auto& args :
         {std::vector<std::string>{"--content", overlay.path(), "--content", VELMORA_CONTENT_DIR},
          std::vector<std::string>{overlay.path(), VELMORA_CONTENT_DIR}}) {
        const CheckRun run = check(args);
        EXPECT_EQ(run.code, 0) << run.out;
        EXPECT_TRUE(run.findings.empty()) << run.out;
        // The line break before the id shows that another line came first, and keeps an id that
        // merely ends in "tiny" from matching. Summaries follow the order of the list, where this
        // story was added last.
        EXPECT_TRUE(mentions(run, "\ntiny: 6 nodes in 3 files")) << run.out;
        EXPECT_TRUE(mentions(run, "lantern_path: ")) << run.out;
    }
    // The packaged content first: its list wins and the author's story is not checked.
    EXPECT_FALSE(
        mentions(check({"--content", VELMORA_CONTENT_DIR, "--content", overlay.path()}), "tiny: "));

    // A listed story no folder holds: its findings, and no summary.
    overlay.put(LIST,
                list.substr(0, list.rfind(']')) +
                    R"(, {"namespace": "ghost", "title": "G", "author": "A", "tags": ["x"]}])");
    // `list` already holds "tiny", so this run has the packaged stories, "tiny" and "ghost". Only
    // the last is in neither folder.
    const CheckRun run = check({"--content", overlay.path(), "--content", VELMORA_CONTENT_DIR});
    EXPECT_EQ(run.code, 1);
    // With two folders a finding normally shows the full path of the copy in use. No folder has
    // this file, so the relative name is printed.
    EXPECT_TRUE(mentions(run, "stories/ghost/story.json:-: file is missing or unreadable"))
        << run.out;
    // In findings the id is followed by a slash, so this text could only come from a summary.
    EXPECT_FALSE(mentions(run, "ghost: ")) << run.out;
}

TEST(StoryCheck, JsonPrintsOneFindingPerLine) {
    Workspace content;
    // Two errors in one file: a byte that is not UTF-8 and a speaker outside the range. The second
    // is expected as well, so the check has to go on after the encoding error.
    content.put(LEFT, "[{\"type\": \"text\", \"message\": \"\xff\", \"id\": 9, "
                      "\"lineValue\": \"2\"}]");
    // A file no choice leads to, which adds a warning and so a second severity to the output.
    content.put("stories/tiny/spare.json", "[]");
    const CheckRun run = check({"--json", content.path()});
    EXPECT_EQ(run.code, 1);
    std::istringstream lines(run.out);
    std::vector<std::tuple<std::string, int, std::string, std::string>> parsed;
    for (std::string line; std::getline(lines, line);) {
        rapidjson::Document doc;
        doc.Parse(line.c_str(), line.size());
        // ASSERT, because reading members of a document that failed to parse is not allowed.
        ASSERT_FALSE(doc.HasParseError()) << line;
        ASSERT_TRUE(doc.IsObject() && doc.MemberCount() == 4) << line;
        // `node` is a number for a finding about a node and null for one about the whole file.
        ASSERT_TRUE(doc["file"].IsString() && doc["severity"].IsString() &&
                    doc["message"].IsString() && (doc["node"].IsInt() || doc["node"].IsNull()))
            << line;
        // Null becomes -1, so both forms fit in one integer and compare easily below.
        parsed.emplace_back(doc["file"].GetString(),
                            doc["node"].IsNull() ? -1 : doc["node"].GetInt(),
                            doc["severity"].GetString(), doc["message"].GetString());
    }
    ASSERT_EQ(parsed.size(), 3u) << run.out; // no summaries
    // 30 bytes come before the bad one, counted from zero: everything up to and including the
    // quote that opens the message.
    EXPECT_EQ(parsed[0], std::make_tuple(std::string(LEFT), -1, std::string("error"),
                                         std::string("invalid UTF-8 at line 1 (byte 30): save the "
                                                     "file as UTF-8; the reader shows such bytes "
                                                     "as boxes")));
    EXPECT_EQ(parsed[1], std::make_tuple(std::string(LEFT), 0, std::string("error"),
                                         std::string("\"id\" 9 is outside 0 to 5")));
    EXPECT_EQ(std::get<0>(parsed[2]), "stories/tiny/spare.json");
    EXPECT_EQ(std::get<2>(parsed[2]), "warning");
}

// What an update does to readers: two lines inserted, one removed, and a line
// value moved onto another text.
TEST(StoryCheck, AgainstListsMovedAndOrphanedPlacesAndReactions) {
    // Each node ends in a comma, so the pieces can simply be joined as long as CHOICE comes last.
    auto text = [](int line, const char* message) {
        return std::string(R"({"type": "text", "id": 2, "message": ")") + message +
               R"(", "lineValue": ")" + std::to_string(line) + "\"},";
    };
    Workspace older, newer;
    // Empty branch files are valid and hold no lines. That leaves story.json as the only file with
    // something to compare, and frees the line values 2 to 5 and 10 to 11 for it.
    for (const Workspace* version : {&older, &newer}) {
        version->put(LEFT, "[]");
        version->put("stories/tiny/right.json", "[]");
    }
    older.put(STORY, "[" + text(1, "a") + text(2, "b") + text(3, "c") + text(4, "d") +
                         text(5, "e") + CHOICE + "]");
    newer.put(STORY, "[" + text(1, "a") + text(10, "x") + text(11, "y") + text(2, "b") +
                         text(3, "c") + text(5, "d") + CHOICE + "]");
    const CheckRun run = check({"--content", newer.path(), "--against", older.path()});
    // Notices are not errors, so an update that moves or orphans places still exits with 0.
    EXPECT_EQ(run.code, 0) << run.out;
    const std::vector<std::string> expected = {
        "stories/tiny/story.json:3: notice: lines 2 to 3 (nodes 1 to 2) move 2 nodes later; "
        "saved places on them follow them",
        "stories/tiny/story.json:3: notice: line 4 is gone from this file; a place saved on it "
        "falls back to node 3 (line 2)",
        "stories/tiny/story.json:5: notice: line 5 (node 4) moves 1 node later; saved places on "
        "it follow it",
        "stories/tiny/story.json:3: notice: reactions to line 4 \"d\" are orphaned: no line of the "
        "new version carries that value",
        "stories/tiny/story.json:5: notice: line value 5 now carries \"d\" (was \"e\"); its "
        "reactions and saved places go with the value to this text",
    };
    // Compares the whole list, so an extra notice or another order fails too. The choice also
    // moves, from node 5 to 6, and no notice is expected for it.
    EXPECT_EQ(run.findings, expected) << run.out;
    // Against itself, nothing moves.
    EXPECT_TRUE(check({newer.path(), "--against", newer.path()}).findings.empty());
}

TEST(StoryCheck, PackagedContentIsClean) {
    const CheckRun run = check({VELMORA_CONTENT_DIR});
    // Only errors fail this test. Warnings in the packaged content leave the exit code at 0 and
    // are let through.
    EXPECT_EQ(run.code, 0) << run.out;
}

} // namespace
