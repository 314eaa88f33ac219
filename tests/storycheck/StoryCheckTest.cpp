// The story checker on a valid fixture story with one fault put in per case, on
// the command line's exit codes, and on the packaged content.
#include "src/story/NodeKind.h"
#include "src/story/StorySource.h"
#include "tests/story/FormatCases.h"
#include "tools/storycheck/Cli.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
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

CheckRun check(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CheckRun run{runStorycheck(args, out, err), {}, out.str()};
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        static const std::regex SUMMARY("^[A-Za-z0-9_-]+: [0-9]+ nodes? in .*");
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

struct BrokenCase {
    const char* name;
    const char* file;                // relative to the content folder
    std::optional<std::string> text; // nothing removes the file
    const char* finding;
    int code = 1; // warnings alone leave the exit code 0
    // Where the same finding stands when a source map covers the script files
    // (sourcedWorkspace below): its .story line, or 0 where the place stays the
    // JSON one (the story list); `sourced` words it in full where the message
    // itself names a place.
    int sourceLine = 0;
    const char* sourced = nullptr;
};

const char* const STORY = "stories/tiny/story.json";
const char* const LEFT = "stories/tiny/left.json";
const char* const LIST = "stories/list.json";

// The .story lines the test's source map gives each script file: its "==" line,
// and the nodes on the lines after it.
const std::map<std::string, int> FILE_LINES = {
    {"story.json", 10}, {"left.json", 30}, {"right.json", 50}, {"spare.json", 70}};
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

const BrokenCase BROKEN[] = {
    {"InvalidJson", STORY, "[{\"type\": \"text\",}]",
     "stories/tiny/story.json:-: error: invalid JSON at line 1: Missing a name for object member.",
     1, 10},
    {"NestedTooDeep", LEFT, std::string(100, '[') + std::string(100, ']'),
     "stories/tiny/left.json:-: error: nested deeper than 64 levels", 1, 30},
    {"RootNotArray", LEFT, R"({"type": "text"})",
     "stories/tiny/left.json:-: error: the root must be an array of nodes", 1, 30},
    {"NodeNotObject", LEFT, "[\"hello\"]",
     "stories/tiny/left.json:0: error: a node must be an object", 1, 31},
    {"NoType", LEFT, R"([{"message": "hi", "lineValue": "2"}])",
     "stories/tiny/left.json:0: error: node has no \"type\"", 1, 31},
    {"TypeNotString", LEFT, R"([{"type": 3, "lineValue": "2"}])",
     "stories/tiny/left.json:0: error: \"type\" must be a string", 1, 31},
    {"MessageNotString", LEFT, R"([{"type": "text", "message": 5, "lineValue": "2"}])",
     "stories/tiny/left.json:0: error: \"message\" must be a string", 1, 31},
    {"DescriptionNotString", LEFT, R"([{"type": "image", "message": "pic.png", "description": 7}])",
     "stories/tiny/left.json:0: error: \"description\" must be a string", 1, 31},
    {"NameNotString", LEFT, R"([{"type": "text", "name": true, "lineValue": "2"}])",
     "stories/tiny/left.json:0: error: \"name\" must be a string", 1, 31},
    {"NoLineValue", LEFT, R"([{"type": "narration", "message": "hi"}])",
     "stories/tiny/left.json:0: error: text node has no \"lineValue\"", 1, 31},
    {"LineValueNumber", LEFT, R"([{"type": "text", "lineValue": 2}])",
     "stories/tiny/left.json:0: error: \"lineValue\" must be a string holding a number", 1, 31},
    {"LineValueNotDecimal", LEFT, R"([{"type": "text", "lineValue": "12abc"}])",
     "stories/tiny/left.json:0: error: \"lineValue\" \"12abc\" is not a decimal integer", 1, 31},
    // "01" and "1" are both line 1 to the reader, so their reactions would mix.
    {"DuplicateLineValue", LEFT, R"([{"type": "text", "lineValue": "01"}])",
     "stories/tiny/left.json:0: error: line value 1 is already used at stories/tiny/story.json:1; "
     "reactions need one line value per line",
     1, 31,
     "tiny.story:31: error: line value 1 is already used at tiny.story:12; reactions need one "
     "line value per line"},
    {"IdOutOfRange", LEFT, R"([{"type": "text", "id": 6, "lineValue": "2"}])",
     "stories/tiny/left.json:0: error: \"id\" 6 is outside 0 to 5", 1, 31},
    {"IdNegative", LEFT, R"([{"type": "image", "id": -1, "message": "pic.png"}])",
     "stories/tiny/left.json:0: error: \"id\" -1 is outside 0 to 5", 1, 31},
    {"IdNotInteger", LEFT, R"([{"type": "text", "id": "1", "lineValue": "2"}])",
     "stories/tiny/left.json:0: error: \"id\" must be an integer", 1, 31},
    {"ChoiceNotLast", STORY, "[" + CHOICE + R"(, {"type": "announcement"}])",
     "stories/tiny/story.json:0: error: a choice must be the last node of its file; the nodes "
     "after it "
     "are never shown",
     1, 11},
    {"ChoiceWithoutAnswer", STORY,
     R"([{"type": "choice", "choicefileA": "left.json", "choicetextB": "R",
          "choicefileB": "right.json"}])",
     "stories/tiny/story.json:0: error: choice has no answer text \"choicetextA\"", 1, 11},
    {"BranchFileMissing", LEFT,
     R"([{"type": "choice", "choicetextA": "L", "choicefileA": "right.json",
          "choicetextB": "R", "choicefileB": "gone.json"}])",
     "stories/tiny/left.json:0: error: branch file \"gone.json\" is missing", 1, 31},
    {"BranchFileOutsideStory", LEFT,
     R"([{"type": "choice", "choicetextA": "L", "choicefileA": "../list.json",
          "choicetextB": "R", "choicefileB": "right.json"}])",
     "stories/tiny/left.json:0: error: branch file \"../list.json\" must name a file inside the "
     "story "
     "folder",
     1, 31},
    {"UnreachableFile", "stories/tiny/spare.json", "[]",
     "stories/tiny/spare.json:-: warning: no choice leads to this branch file; it is not reachable "
     "from story.json",
     0, 70},
    {"PictureMissing", STORY, story(R"({"type": "image", "message": "nope.png"})"),
     "stories/tiny/story.json:0: error: picture \"nope.png\" is missing", 1, 11},
    {"PictureWithoutFile", STORY, story(R"({"type": "image", "id": 2})"),
     "stories/tiny/story.json:0: error: picture message names no file in \"message\"", 1, 11},
    {"EmojiMissing", STORY, story(R"({"type": "announcement", "message": "a {unicorn} b"})"),
     "stories/tiny/story.json:0: error: emoji \"unicorn\" has no picture emoji_64/unicorn.png", 1,
     11},
    {"EmojiNameUnsafe", STORY, story(R"({"type": "announcement", "message": "{../x}"})"),
     "stories/tiny/story.json:0: error: emoji name \"../x\" may use only letters, digits, \"_\" "
     "and "
     "\"-\"",
     1, 11},
    {"UnclosedBrace", STORY, story(R"({"type": "announcement", "message": "oops {smile"})"),
     "stories/tiny/story.json:0: error: \"{\" without a closing \"}\" in the message", 1, 11},
    {"InvalidUtf8", LEFT, "[{\"type\": \"text\", \"message\": \"caf\xe9\", \"lineValue\": \"2\"}]",
     "stories/tiny/left.json:-: error: invalid UTF-8 at line 1 (byte 33): save the file as UTF-8; "
     "the "
     "reader shows such bytes as boxes",
     1, 30},
    {"EndlessLoop", LEFT,
     R"([{"type": "text", "lineValue": "2"},
         {"type": "choice", "choicetextA": "Again", "choicefileA": "left.json",
          "choicetextB": "Once more", "choicefileB": "left.json"}])",
     "stories/tiny/left.json:1: error: every answer from here leads round a loop of branches that "
     "never "
     "reaches an ending; readers cannot finish the story",
     1, 32},
    {"ListNotArray", LIST, R"({"namespace": "tiny"})",
     "stories/list.json:-: error: the root must be an array of stories"},
    {"ListMissing", LIST, std::nullopt,
     "stories/list.json:-: error: file is missing or unreadable"},
    {"StoryIdUnsafe", LIST, R"([{"namespace": "a/b", "title": "T", "author": "A", "tags": ["x"]}])",
     "stories/list.json:0: error: story id \"a/b\" must be 1 to 64 letters, digits, \"_\" or "
     "\"-\""},
    {"StoryListedTwice", LIST,
     R"([{"namespace": "tiny", "title": "T", "author": "A", "tags": ["x"]},
         {"namespace": "tiny", "title": "T", "author": "A", "tags": ["x"]}])",
     "stories/list.json:1: error: story id \"tiny\" is listed twice"},
    {"TitleMissing", LIST, R"([{"namespace": "tiny", "author": "A", "tags": ["x"]}])",
     "stories/list.json:0: error: story has no \"title\""},
    {"AuthorNotString", LIST,
     R"([{"namespace": "tiny", "title": "T", "author": 1, "tags": ["x"]}])",
     "stories/list.json:0: error: \"author\" must be a string"},
    {"TagsEmpty", LIST, R"([{"namespace": "tiny", "title": "T", "author": "A", "tags": []}])",
     "stories/list.json:0: error: \"tags\" must be a non-empty array of strings"},
    {"TooManyTags", LIST, seventeenTags(),
     "stories/list.json:-: error: 17 distinct tags; at most 16 get a colour of their own"},
    {"CoverMissing", "stories/tiny/grid.png", std::nullopt,
     "stories/list.json:0: error: story picture stories/tiny/grid.png is missing"},
};

// GoogleTest finds this overload through the parameter's type and prints the case name in its
// messages. Without it, a failure would show the raw bytes of the struct.
void PrintTo(const BrokenCase& broken, std::ostream* os) {
    *os << broken.name;
}

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

// A source map for the story's script files as they are now, naming a .story
// file beside the content, with the lines of FILE_LINES.
void writeSourceMap(const Workspace& content) {
    const fs::path folder = fs::path(content.path()) / "stories" / "tiny";
    std::string files;
    for (const auto& [name, line] : FILE_LINES) {
        if (!fs::exists(folder / name)) {
            continue;
        }
        std::ifstream in(folder / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::string nodes;
        for (int i = 1; i <= 10; ++i) {
            nodes += (i > 1 ? ", " : "") + std::to_string(line + i);
        }
        files += std::string(files.empty() ? "" : ", ") + "\"" + name + "\": {\"hash\": \"" +
                 story::fnv1a64Hex(bytes) + "\", \"line\": " + std::to_string(line) +
                 ", \"nodes\": [" + nodes + "]}";
    }
    content.put("stories/tiny/source.map",
                "{\"source\": \"../../tiny.story\", \"files\": {" + files + "}}");
    content.put("tiny.story", "title: Tiny\n");
}

// The findings' lines without the workspace's folder.
std::string withoutFolder(std::string text, const Workspace& content) {
    const std::string root = fs::weakly_canonical(content.path()).string() + "/";
    for (std::size_t at; (at = text.find(root)) != std::string::npos;) {
        text.erase(at, root.size());
    }
    return text;
}

TEST_P(BrokenContent, ReportsExactlyItsOneFinding) {
    const BrokenCase& broken = GetParam();
    Workspace content;
    content.put(broken.file, broken.text);
    const CheckRun run = check({content.path()});
    EXPECT_EQ(run.code, broken.code) << run.out;
    ASSERT_EQ(run.findings.size(), 1u) << run.out;
    EXPECT_EQ(run.findings[0], broken.finding);

    // The same finding at its source line, where the story came from a .story file.
    writeSourceMap(content);
    const CheckRun sourced = check({content.path()});
    ASSERT_EQ(sourced.findings.size(), 1u) << sourced.out;
    std::string expected = broken.finding;
    if (broken.sourced) {
        expected = broken.sourced;
    } else if (broken.sourceLine) {
        const std::size_t severity = expected.find(": ", expected.find(':') + 1);
        expected = "tiny.story:" + std::to_string(broken.sourceLine) + expected.substr(severity);
    }
    EXPECT_EQ(withoutFolder(sourced.findings[0], content), expected);
}

// Once a script file is edited by hand, its map no longer describes it: its
// findings are cited at their JSON place again, the untouched files' at theirs.
TEST(StoryCheck, ASourceMapIsNotBelievedForAnEditedFile) {
    Workspace content;
    writeSourceMap(content);
    content.put(LEFT, R"([{"type": "text", "id": 6, "lineValue": "2"}])");
    content.put("stories/tiny/right.json", R"([{"type": "text", "id": 7, "lineValue": "3"}])");
    writeSourceMap(content); // right.json as it is now, left.json edited after
    content.put(LEFT, R"([{"type": "text", "id": 6, "lineValue": "2"}, {"type": "wave"}])");
    const CheckRun run = check({content.path()});
    ASSERT_EQ(run.findings.size(), 3u) << run.out;
    EXPECT_EQ(run.findings[0], "stories/tiny/left.json:0: error: \"id\" 6 is outside 0 to 5");
    EXPECT_EQ(run.findings[1], "stories/tiny/left.json:1: error: text node has no \"lineValue\"");
    EXPECT_EQ(withoutFolder(run.findings[2], content),
              "tiny.story:51: error: \"id\" 7 is outside 0 to 5");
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
    EXPECT_TRUE(run.findings.empty()) << run.out;
    EXPECT_NE(run.out.find("tiny: 6 nodes in 3 files, 10 words, 1 branch point, 2 endings"),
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
    std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    list = list.substr(0, list.rfind(']')) +
           R"(, {"namespace": "tiny", "title": "T", "author": "A", "tags": ["Mystery"]}])";
    overlay.put(LIST, list);

    for (const auto& args :
         {std::vector<std::string>{"--content", overlay.path(), "--content", VELMORA_CONTENT_DIR},
          std::vector<std::string>{overlay.path(), VELMORA_CONTENT_DIR}}) {
        const CheckRun run = check(args);
        EXPECT_EQ(run.code, 0) << run.out;
        EXPECT_TRUE(run.findings.empty()) << run.out;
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
    const CheckRun run = check({"--content", overlay.path(), "--content", VELMORA_CONTENT_DIR});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(mentions(run, "stories/ghost/story.json:-: error: file is missing or unreadable"))
        << run.out;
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
// value moved onto another text, in script files without a source map.
TEST(StoryCheck, AgainstListsMovedAndOrphanedPlacesAndReactions) {
    auto text = [](int line, const char* message) {
        return std::string(R"({"type": "text", "id": 2, "message": ")") + message +
               R"(", "lineValue": ")" + std::to_string(line) + "\"},";
    };
    Workspace older, newer;
    for (const Workspace* version : {&older, &newer}) {
        version->put(LEFT, "[]");
        version->put("stories/tiny/right.json", "[]");
    }
    older.put(STORY, "[" + text(1, "a") + text(2, "b") + text(3, "c") + text(4, "d") +
                         text(5, "e") + CHOICE + "]");
    newer.put(STORY, "[" + text(1, "a") + text(10, "x") + text(11, "y") + text(2, "b") +
                         text(3, "c") + text(5, "d") + CHOICE + "]");
    const CheckRun run = check({"--content", newer.path(), "--against", older.path()});
    EXPECT_EQ(run.code, 0) << run.out;
    const std::vector<std::string> expected = {
        "stories/tiny/story.json:3: note: line values 2 to 3 (story.json nodes 3 to 4) come 2 "
        "messages later in story.json; saved places and reactions on them follow them",
        "stories/tiny/story.json:5: warning: the line \"d\" had value 4 and now has 5: saved "
        "places and reactions on it would move to other words; set \"lineValue\" of "
        "stories/tiny/story.json:5 to \"4\"",
        "stories/tiny/story.json:5: warning: line value 5 \"e\" (published at "
        "stories/tiny/story.json:4) is gone: a place saved on it falls back to "
        "stories/tiny/story.json:5 and its reactions would sit under its words \"d\"",
    };
    EXPECT_EQ(run.findings, expected) << run.out;
    EXPECT_EQ(check({"--content", newer.path(), "--against", older.path(), "--strict"}).code, 1);
    // Against itself, nothing moves.
    EXPECT_TRUE(check({newer.path(), "--against", newer.path()}).findings.empty());
    EXPECT_EQ(check({newer.path(), "--against", newer.path(), "--strict"}).code, 0);
}

// The same story as a .story file, published and then updated three ways, each
// converted as the generator does it with its source map: the findings name the
// .story lines and the pins that keep readers' places, and --strict fails only
// where a place or a reaction would move.
TEST(StoryCheck, AgainstNamesStoryLinesAndThePinsThatKeepPlaces) {
    const std::string head = "title: T\nauthor: A\ntags: x\ncast: Kit=2, Me=1\n\n== story.json\n";
    const std::string tail = "? L -> left.json | R -> right.json\n== left.json\nMe: left\n"
                             "== right.json\nMe: right\n";
    auto publish = [&](const Workspace& content, const std::string& chat) {
        const std::string source = head + chat + tail;
        const story::StorySource story = story::convertStorySource("tiny", source);
        ASSERT_TRUE(story.converts()) << story.faults.front().why;
        for (const story::SourceScriptFile& file : story.files) {
            content.put("stories/tiny/" + file.name, file.json);
        }
        content.put("stories/tiny/source.map", story.sourceMap("../../tiny.story"));
        content.put("tiny.story", source);
    };
    Workspace published;
    publish(published, "Kit: a\nKit: b\nKit: c\nKit: d\n");
    auto against = [&](const std::string& chat, bool strict) {
        Workspace update;
        publish(update, chat);
        std::vector<std::string> args{update.path(), "--against", published.path()};
        if (strict) {
            args.push_back("--strict");
        }
        CheckRun run = check(args);
        for (std::string& finding : run.findings) {
            finding = withoutFolder(finding, update);
        }
        return run;
    };

    // A line inserted without pins: every later value shifts.
    CheckRun run = against("Kit: a\nKit: new\nKit: b\nKit: c\nKit: d\n", false);
    EXPECT_EQ(run.code, 0) << run.out;
    ASSERT_EQ(run.findings.size(), 1u) << run.out;
    EXPECT_EQ(run.findings[0],
              "tiny.story:9: warning: the lines that had line values 2 to 6 now have 3 to 7: "
              "saved places and reactions on them would move to other words; pin tiny.story:9 as "
              "[2] (the lines after it follow); give the new line tiny.story:8 a value no line "
              "uses, e.g. [8]");
    EXPECT_EQ(against("Kit: a\nKit: new\nKit: b\nKit: c\nKit: d\n", true).code, 1);

    // The same with the pins it advised: the lines only stand one message later.
    run = against("Kit: a\n[1001] Kit: new\n[2] Kit: b\nKit: c\nKit: d\n", true);
    EXPECT_EQ(run.code, 0) << run.out;
    ASSERT_EQ(run.findings.size(), 1u) << run.out;
    EXPECT_EQ(run.findings[0],
              "tiny.story:9: note: line values 2 to 4 (tiny.story lines 9 to 11) come 1 message "
              "later in story.json; saved places and reactions on them follow them");

    // A line reworded under its value: its reactions stay, under the new words.
    run = against("Kit: a\nKit: b\nKit: c, but changed\nKit: d\n", true);
    EXPECT_EQ(run.code, 0) << run.out;
    ASSERT_EQ(run.findings.size(), 1u) << run.out;
    EXPECT_EQ(run.findings[0],
              "tiny.story:9: warning: reactions on line 3 now sit under new text \"c, but "
              "changed\" (was \"c\"); right for the same line reworded, else give the new text a "
              "value of its own");

    // A line removed: a place saved on it stays at its node, now the next line.
    run = against("Kit: a\nKit: b\n[4] Kit: d\n", true);
    EXPECT_EQ(run.code, 1) << run.out;
    ASSERT_EQ(run.findings.size(), 2u) << run.out;
    EXPECT_EQ(run.findings[1].rfind("tiny.story:9: warning: line value 3 \"c\" (published at "
                                    "tiny.story:9) is gone: a place saved on it falls back to "
                                    "tiny.story:9 and its reactions are orphaned",
                                    0),
              0u)
        << run.out;
}

TEST(StoryCheck, PackagedContentIsClean) {
    const CheckRun run = check({VELMORA_CONTENT_DIR});
    // Only errors fail this test. Warnings in the packaged content leave the exit code at 0 and
    // are let through.
    EXPECT_EQ(run.code, 0) << run.out;
}

} // namespace
