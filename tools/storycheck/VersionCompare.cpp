// Version comparison over the lines of every reachable script file.
#include "tools/storycheck/VersionCompare.h"

#include "src/story/LineValue.h"
#include "src/story/NodeKind.h"
#include "src/story/PlaceAnchor.h"
#include "src/story/ScriptFiles.h"
#include "tools/storycheck/JsonFile.h"

#include <map>
#include <optional>
#include <set>

namespace velmora::storycheck {

namespace {

// A node as the reader decodes it, reduced to what places and reactions hang on.
struct NodeLine {
    // Stays empty for choices, skipped nodes, rejected speakers and text nodes without a string
    // lineValue; the comparisons pass over such nodes.
    std::optional<std::int32_t> line; // a valid text node's line value
    bool choice = false;
    std::string text;
    std::vector<std::string> branches;
};

using ScriptLines = std::vector<NodeLine>;

// FindMember needs an object, so decode tests IsObject first. The result points into the document
// and is valid only while that lives, which is why decode copies strings out.
const rapidjson::Value* member(const rapidjson::Value& node, const char* key) {
    const auto it = node.FindMember(key);
    return it == node.MemberEnd() ? nullptr : &it->value;
}

std::string stringOf(const rapidjson::Value& node, const char* key) {
    const rapidjson::Value* value = member(node, key);
    return value && value->IsString() ? jsonText(*value) : std::string();
}

NodeLine decode(const rapidjson::Value& node) {
    NodeLine out;
    const rapidjson::Value* type = node.IsObject() ? member(node, "type") : nullptr;
    if (!type || !type->IsString()) {
        return out; // the reader skips such a node
    }
    const story::NodeKind kind = story::nodeKindOf(jsonText(*type));
    if (kind == story::NodeKind::Choice) {
        out.choice = true;
        // The order of the keys matters: branch A is queued before branch B, which fixes the
        // reading order in readVersion.
        for (const char* key : {"choicefileA", "choicefileB"}) {
            const std::string file = stringOf(node, key);
            if (story::isValidStoryFileName(file)) {
                out.branches.push_back(file);
            }
        }
        return out;
    }
    const rapidjson::Value* id = member(node, "id");
    // A missing id is accepted, but one that is present must be an integer naming a character, or
    // the node gets no line.
    const bool speakerOk = !id || (id->IsInt() && story::isCharacterId(id->GetInt()));
    const rapidjson::Value* line = member(node, "lineValue");
    if (story::readsLineValue(kind) && speakerOk && line && line->IsString()) {
        out.line = story::lineValueOf(jsonText(*line));
        // A missing message leaves the text empty but keeps the line, so the node still counts for
        // places and reactions.
        out.text = stringOf(node, "message");
    }
    return out;
}

// An empty array gives an empty list, a file that is reached but has no lines; nullopt means the
// file could not be loaded or is no array.
std::optional<ScriptLines> loadLines(const ContentFolders& folders, const std::string& relative) {
    Findings ignored; // the check itself reports what is wrong with the file
    const auto doc = loadJson(folders, relative, ignored);
    if (!doc || !doc->IsArray()) {
        return std::nullopt;
    }
    ScriptLines lines;
    for (const auto& node : doc->GetArray()) {
        // Every array element gets an entry, even one the reader skips, so an index in ScriptLines
        // is also the node number in the file.
        lines.push_back(decode(node));
    }
    return lines;
}

// The limit counts bytes, not characters: 40 bytes are shown whole, 41 are cut and get the dots.
std::string excerpt(const std::string& text) {
    constexpr std::size_t MAX = 40;
    if (text.size() <= MAX) {
        return quoted(text);
    }
    std::size_t cut = MAX;
    // text[cut] is the first byte dropped. If a two-byte character sits at bytes 39 and 40, byte
    // 40 is a continuation byte, so cut drops to 39 and the whole character goes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a UTF-8 sequence
    }
    return quoted(text.substr(0, cut) + "...");
}

std::string lineRange(std::int32_t first, std::int32_t last) {
    return first == last ? "line " + std::to_string(first)
                         : "lines " + std::to_string(first) + " to " + std::to_string(last);
}

std::string nodeRange(int first, int last) {
    return first == last ? "node " + std::to_string(first)
                         : "nodes " + std::to_string(first) + " to " + std::to_string(last);
}

// One story in one version: its reachable files in reading order.
struct Version {
    // Holds just the files that loaded, each of them also a key in files, so lookups with at() on
    // these names succeed.
    std::vector<std::string> order;
    std::map<std::string, ScriptLines> files;
};

// Walks the branches breadth first: if the first file leads to a and b, and a leads to c, the
// order is first, a, b, c. The seen set queues each name once, so files that branch back to each
// other still end the walk.
Version readVersion(const ContentFolders& folders, const std::string& storyId) {
    Version version;
    std::vector<std::string> queue{std::string(story::FIRST_SCRIPT_FILE)};
    std::set<std::string> seen(queue.begin(), queue.end());
    // The loop goes by index because push_back inside it may reallocate the queue and would
    // invalidate iterators.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        auto lines = loadLines(folders, "stories/" + storyId + "/" + queue[i]);
        if (!lines) {
            // A file that fails to load enters neither order nor files, so the comparison treats
            // it as not reached.
            continue;
        }
        for (const NodeLine& node : *lines) {
            for (const std::string& branch : node.branches) {
                if (seen.insert(branch).second) {
                    queue.push_back(branch);
                }
            }
        }
        version.order.push_back(queue[i]);
        // Moving the lines out must come last, as the loop above still reads their branches.
        version.files.emplace(queue[i], std::move(*lines));
    }
    return version;
}

class StoryComparison {
public:
    StoryComparison(const ContentFolders& older, const ContentFolders& newer, std::string id,
                    Findings& findings)
        : older_(older), newer_(newer), id_(std::move(id)), findings_(findings),
          old_(readVersion(older, id_)), new_(readVersion(newer, id_)) {}

    // Places are compared file by file, reactions over the whole story, since a line value may
    // turn up in another file. Files found only in the new version need no place check: no old
    // place points into them.
    void run() {
        for (const std::string& file : old_.order) {
            comparePlaces(file);
        }
        compareReactions();
    }

private:
    std::string path(const std::string& file) const { return "stories/" + id_ + "/" + file; }

    // The folders argument decides which version's path is shown, so node must be an index in that
    // same version; -1 stands for the file as a whole.
    void notice(const ContentFolders& folders, const std::string& file, int node,
                std::string message) {
        findings_.push_back(
            {folders.shown(path(file)), node, std::move(message), Severity::Notice});
    }

    // A run of consecutive lines that moved by the same number of nodes.
    struct Run {
        // First and last in file order, not smallest and largest value. The node numbers below are
        // those of the old version.
        std::int32_t firstLine = 0, lastLine = 0;
        int firstNode = -1, lastNode = -1;
        int shift = 0;
    };

    void flush(const std::string& file, std::optional<Run>& run) {
        if (!run) {
            return;
        }
        const int by = run->shift < 0 ? -run->shift : run->shift;
        notice(newer_, file, run->firstNode + run->shift,
               lineRange(run->firstLine, run->lastLine) + " (" +
                   nodeRange(run->firstNode, run->lastNode) +
                   (run->firstLine == run->lastLine ? ") moves " : ") move ") + std::to_string(by) +
                   (by == 1 ? " node " : " nodes ") + (run->shift > 0 ? "later" : "earlier") +
                   (run->firstLine == run->lastLine ? "; saved places on it follow it"
                                                    : "; saved places on them follow them"));
        run.reset();
    }

    void comparePlaces(const std::string& file) {
        const ScriptLines& before = old_.files.at(file);
        const auto found = new_.files.find(file);
        if (found == new_.files.end()) {
            notice(older_, file, -1,
                   "this file is not reached in the new version; readers with a saved place in "
                   "it start the story afresh");
            return;
        }
        const ScriptLines& after = found->second;
        const auto count = static_cast<std::int64_t>(after.size());
        auto lineAt = [&](int i) { return after[static_cast<std::size_t>(i)].line; };
        auto isChoice = [&](int i) { return after[static_cast<std::size_t>(i)].choice; };
        std::optional<Run> run;
        for (int i = 0; i < static_cast<int>(before.size()); ++i) {
            const auto line = before[static_cast<std::size_t>(i)].line;
            if (!line) {
                // A node without a line leaves the run open: if nodes 3 and 5 shift alike and node
                // 4 is a choice, the notice says nodes 3 to 5.
                continue;
            }
            const story::PlaceAnchor anchor{*line, 0};
            const auto at =
                static_cast<int>(story::reanchoredIndex(i, anchor, count, lineAt, isChoice));
            // The index may be negative or land on another line, so only an exact match of the
            // value counts as staying. The sign test comes first because lineAt does not check
            // bounds.
            const bool stays = at >= 0 && lineAt(at) == *line;
            if (stays && at == i) {
                // An unmoved line closes the run, so moved lines on either side of it are not
                // reported as one block.
                flush(file, run);
                continue;
            }
            if (stays) {
                const int shift = at - i;
                // Shifts of 1, 1 and 3 give two runs: the first two lines together, the third
                // alone.
                if (run && run->shift == shift) {
                    run->lastLine = *line;
                    run->lastNode = i;
                } else {
                    flush(file, run);
                    run = Run{*line, *line, i, i, shift};
                }
                continue;
            }
            // Flushing before the notice keeps the findings in the old file's node order.
            flush(file, run);
            std::string landing =
                at < 0 ? std::string("the start of the file") : "node " + std::to_string(at);
            if (at >= 0 && lineAt(at)) {
                landing += " (line " + std::to_string(*lineAt(at)) + ")";
            }
            notice(older_, file, i,
                   "line " + std::to_string(*line) +
                       " is gone from this file; a place saved on it falls back to " + landing);
        }
        // A run that reaches the end of the file has no later line to close it.
        flush(file, run);
    }

    struct Use {
        std::string file;
        int node = -1;
        std::string text;
    };

    static std::map<std::int32_t, Use> lineUses(const Version& version) {
        std::map<std::int32_t, Use> uses;
        for (const std::string& file : version.order) {
            const ScriptLines& lines = version.files.at(file);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].line) {
                    // emplace keeps the first use in reading order; a later node with the same
                    // value changes nothing.
                    uses.emplace(*lines[i].line, Use{file, static_cast<int>(i), lines[i].text});
                }
            }
        }
        return uses;
    }

    void compareReactions() {
        const auto before = lineUses(old_);
        const auto after = lineUses(new_);
        // Values new to this version are not visited, as no old reaction refers to them. The map
        // yields notices in ascending line value.
        for (const auto& [value, use] : before) {
            const auto now = after.find(value);
            // The search spans all files, so a line moved to another file keeps its reactions
            // although comparePlaces reports it gone from its old one.
            if (now == after.end()) {
                notice(older_, use.file, use.node,
                       "reactions to line " + std::to_string(value) + " " + excerpt(use.text) +
                           " are orphaned: no line of the new version carries that value");
            } else if (now->second.text != use.text) {
                notice(newer_, now->second.file, now->second.node,
                       "line value " + std::to_string(value) + " now carries " +
                           excerpt(now->second.text) + " (was " + excerpt(use.text) +
                           "); its reactions and saved places go with the value to this text");
            }
        }
    }

    const ContentFolders& older_;
    const ContentFolders& newer_;
    std::string id_;
    Findings& findings_;
    // Must stay below id_: members are initialised in declaration order, and both versions are
    // read using id_.
    Version old_;
    Version new_;
};

} // namespace

void compareVersions(const ContentFolders& older, const ContentFolders& newer,
                     const std::vector<std::string>& storyIds, Findings& findings) {
    for (const std::string& id : storyIds) {
        // Each story gets its own comparison, so equal line values in different stories never
        // meet.
        StoryComparison(older, newer, id, findings).run();
    }
}

} // namespace velmora::storycheck
