// Version comparison over the lines of every reachable script file. Old lines
// are matched to new ones in three passes: the same value with the same text
// (kept), then the same text under another value (renumbered), then the same
// value alone (reworded); what is left is gone.
#include "tools/storycheck/VersionCompare.h"

#include "src/story/LineValue.h"
#include "src/story/NodeKind.h"
#include "src/story/PlaceAnchor.h"
#include "src/story/ScriptFiles.h"
#include "tools/storycheck/JsonFile.h"
#include "tools/storycheck/SourceMap.h"
#include "tools/storycheck/StorySummary.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>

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

std::string stringOf(const rapidjson::Value& node, std::string_view key) {
    const rapidjson::Value* value = member(node, key);
    return value && value->IsString() ? jsonText(*value) : std::string();
}

NodeLine decode(const rapidjson::Value& node) {
    NodeLine out;
    const rapidjson::Value* type = node.IsObject() ? member(node, story::key::TYPE) : nullptr;
    if (!type || !type->IsString()) {
        return out; // the reader skips such a node
    }
    const story::NodeKind kind = story::nodeKindOf(jsonText(*type));
    if (kind == story::NodeKind::Choice) {
        out.choice = true;
        for (std::string_view key : {story::key::CHOICE_FILE_A, story::key::CHOICE_FILE_B}) {
            const std::string file = stringOf(node, key);
            if (story::isValidStoryFileName(file)) {
                out.branches.push_back(file);
            }
        }
        return out;
    }
    const rapidjson::Value* id = member(node, story::key::ID);
    const bool speakerOk = !id || (id->IsInt() && story::isCharacterId(id->GetInt()));
    const rapidjson::Value* line = member(node, story::key::LINE_VALUE);
    if (story::readsLineValue(kind) && speakerOk && line && line->IsString()) {
        out.line = story::lineValueOf(jsonText(*line));
        out.text = stringOf(node, story::key::MESSAGE);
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

std::string valueRange(std::int64_t first, std::int64_t last) {
    return first == last ? "line value " + std::to_string(first)
                         : "line values " + std::to_string(first) + " to " + std::to_string(last);
}

// One story in one version: its reachable files in reading order, and its map.
struct Version {
    const ContentFolders* folders = nullptr;
    std::string id;
    std::optional<SourceMap> map;
    // Holds just the files that loaded, each of them also a key in files, so lookups with at() on
    // these names succeed.
    std::vector<std::string> order;
    std::map<std::string, ScriptLines> files;

    std::string path(const std::string& file) const { return "stories/" + id + "/" + file; }
    // "x.story:43", else "stories/x/story.json:5": how messages name a place
    // (the finding's own place carries the whole path).
    std::string where(const std::string& file, int node) const {
        if (map) {
            if (const auto line = map->line(file, node)) {
                return map->sourcePath().filename().string() + ":" + std::to_string(*line);
            }
        }
        return folders->shown(path(file)) + ":" + (node < 0 ? "-" : std::to_string(node));
    }
    // "glass_harbor.story lines 23 to 29", else "story.json nodes 9 to 14".
    std::string span(const std::string& file, int first, int last) const {
        if (map && map->line(file, first) && map->line(file, last)) {
            const int a = *map->line(file, first), b = *map->line(file, last);
            return map->sourcePath().filename().string() +
                   (a == b ? " line " + std::to_string(a)
                           : " lines " + std::to_string(a) + " to " + std::to_string(b));
        }
        return file + (first == last
                           ? " node " + std::to_string(first)
                           : " nodes " + std::to_string(first) + " to " + std::to_string(last));
    }
    Finding finding(const std::string& file, int node, std::string message,
                    Severity severity) const {
        Finding out{folders->shown(path(file)), node, std::move(message), severity};
        if (map) {
            if (const auto line = map->line(file, node)) {
                out.source = map->source();
                out.sourceLine = *line;
            }
        }
        return out;
    }
    // How to give the line at file:node the value `value`.
    std::string pin(const std::string& file, int node, std::int64_t value) const {
        if (map && map->line(file, node)) {
            return "pin " + where(file, node) + " as [" + std::to_string(value) + "]";
        }
        return "set \"lineValue\" of " + where(file, node) + " to \"" + std::to_string(value) +
               "\"";
    }
};

Version readVersion(const ContentFolders& folders, const std::string& storyId) {
    Version version;
    version.folders = &folders;
    version.id = storyId;
    version.map = SourceMap::load(folders, storyId);
    std::vector<std::string> queue{std::string(story::FIRST_SCRIPT_FILE)};
    std::set<std::string> seen(queue.begin(), queue.end());
    for (std::size_t i = 0; i < queue.size(); ++i) {
        auto lines = loadLines(folders, version.path(queue[i]));
        if (!lines) {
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
        version.files.emplace(queue[i], std::move(*lines));
    }
    return version;
}

// A line of a version: where it is and what it says.
struct LineAt {
    std::string file;
    int node = -1;
    std::int32_t value = 0;
    std::string text;
};

std::vector<LineAt> linesOf(const Version& version) {
    std::vector<LineAt> out;
    for (const std::string& file : version.order) {
        const ScriptLines& lines = version.files.at(file);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].line) {
                out.push_back({file, static_cast<int>(i), *lines[i].line, lines[i].text});
            }
        }
    }
    return out;
}

class StoryComparison {
public:
    StoryComparison(const ContentFolders& older, const ContentFolders& newer, const std::string& id,
                    Findings& findings)
        : findings_(findings), old_(readVersion(older, id)), new_(readVersion(newer, id)),
          oldLines_(linesOf(old_)), newLines_(linesOf(new_)) {}

    int run() {
        match();
        reportFiles();
        reportShifts();
        reportRenumbered();
        reportRest();
        return moves_;
    }

private:
    enum class Fate { Kept, Renumbered, Reworded, Gone };

    void match() {
        fate_.assign(oldLines_.size(), Fate::Gone);
        to_.assign(oldLines_.size(), -1);
        std::vector<bool> taken(newLines_.size(), false);
        auto claim = [&](std::size_t i, Fate fate, auto&& fits) {
            for (std::size_t k = 0; k < newLines_.size(); ++k) {
                if (!taken[k] && fits(newLines_[k])) {
                    taken[k] = true;
                    fate_[i] = fate;
                    to_[i] = static_cast<int>(k);
                    return true;
                }
            }
            return false;
        };
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < oldLines_.size(); ++i) {
            const LineAt& line = oldLines_[i];
            if (!claim(i, Fate::Kept, [&](const LineAt& n) {
                    return n.value == line.value && n.text == line.text;
                })) {
                open.push_back(i);
            }
        }
        std::vector<std::size_t> unmatched;
        for (const std::size_t i : open) {
            const LineAt& line = oldLines_[i];
            if (!claim(i, Fate::Renumbered, [&](const LineAt& n) { return n.text == line.text; })) {
                unmatched.push_back(i);
            }
        }
        for (const std::size_t i : unmatched) {
            claim(i, Fate::Reworded,
                  [&](const LineAt& n) { return n.value == oldLines_[i].value; });
        }
        newTaken_ = taken;
    }

    const LineAt& target(std::size_t i) const {
        return newLines_[static_cast<std::size_t>(to_[i])];
    }

    void reportFiles() {
        for (const std::string& file : old_.order) {
            if (!new_.files.count(file)) {
                ++moves_;
                findings_.push_back(old_.finding(
                    file, -1,
                    "this file is not reached in the new version; readers with a saved place in "
                    "it start the story afresh",
                    Severity::Warning));
            }
        }
    }

    // Kept lines that stand at another node of the same file: a note per run.
    void reportShifts() {
        struct Run {
            std::size_t first, last;
            int shift;
        };
        std::optional<Run> run;
        auto flush = [&] {
            if (!run) {
                return;
            }
            const LineAt& a = target(run->first);
            const LineAt& b = target(run->last);
            const int by = std::abs(run->shift);
            const std::string what =
                valueRange(oldLines_[run->first].value, oldLines_[run->last].value);
            findings_.push_back(new_.finding(
                a.file, a.node,
                what + " (" + new_.span(a.file, a.node, b.node) + ") " +
                    (run->first == run->last ? "comes " : "come ") +
                    counted(by, "message", "messages") + (run->shift > 0 ? " later" : " earlier") +
                    " in " + a.file + "; saved places and reactions on " +
                    (run->first == run->last ? "it follow it" : "them follow them"),
                Severity::Note));
            run.reset();
        };
        for (std::size_t i = 0; i < oldLines_.size(); ++i) {
            const LineAt& line = oldLines_[i];
            if (fate_[i] != Fate::Kept || target(i).file != line.file) {
                flush();
                continue;
            }
            const int shift = target(i).node - line.node;
            if (shift == 0) {
                flush();
            } else if (run && run->shift == shift && oldLines_[run->last].file == line.file) {
                run->last = i;
            } else {
                flush();
                run = Run{i, i, shift};
            }
        }
        flush();
    }

    // Lines whose text now carries another value: a warning per run of values
    // shifted alike, with the pin that gives them back and a fresh value for a
    // new line that took the first one.
    void reportRenumbered() {
        std::int64_t highest = 0;
        for (const auto* lines : {&oldLines_, &newLines_}) {
            for (const LineAt& line : *lines) {
                highest = std::max<std::int64_t>(highest, line.value);
            }
        }
        std::int64_t fresh = highest + 1;
        for (std::size_t i = 0; i < oldLines_.size();) {
            if (fate_[i] != Fate::Renumbered) {
                ++i;
                continue;
            }
            const std::int64_t shift = std::int64_t(target(i).value) - oldLines_[i].value;
            std::size_t last = i;
            while (last + 1 < oldLines_.size() && fate_[last + 1] == Fate::Renumbered &&
                   std::int64_t(target(last + 1).value) - oldLines_[last + 1].value == shift &&
                   to_[last + 1] == to_[last] + 1) {
                ++last;
            }
            const LineAt& first = target(i);
            const int count = static_cast<int>(last - i + 1);
            moves_ += count;
            std::string message =
                (count == 1 ? "the line " + excerpt(oldLines_[i].text) + " had value " +
                                  std::to_string(oldLines_[i].value) + " and now has " +
                                  std::to_string(first.value)
                            : "the lines that had " +
                                  valueRange(oldLines_[i].value, oldLines_[last].value) +
                                  " now have " + std::to_string(first.value) + " to " +
                                  std::to_string(target(last).value)) +
                ": saved places and reactions on " + (count == 1 ? "it" : "them") +
                " would move to other words; " +
                new_.pin(first.file, first.node, oldLines_[i].value) +
                (count == 1 ? "" : " (the lines after it follow)");
            for (std::size_t k = 0; k < newLines_.size(); ++k) {
                if (!newTaken_[k] && newLines_[k].value == oldLines_[i].value) {
                    message += "; give the new line " +
                               new_.where(newLines_[k].file, newLines_[k].node) +
                               " a value no line uses, e.g. [" + std::to_string(fresh++) + "]";
                }
            }
            findings_.push_back(new_.finding(first.file, first.node, message, Severity::Warning));
            i = last + 1;
        }
    }

    void reportRest() {
        for (std::size_t i = 0; i < oldLines_.size(); ++i) {
            const LineAt& line = oldLines_[i];
            if (fate_[i] == Fate::Reworded) {
                const LineAt& now = target(i);
                findings_.push_back(new_.finding(
                    now.file, now.node,
                    "reactions on line " + std::to_string(line.value) + " now sit under new text " +
                        excerpt(now.text) + " (was " + excerpt(line.text) +
                        "); right for the same line reworded, else give the new text a value of "
                        "its own",
                    Severity::Warning));
            } else if (fate_[i] == Fate::Gone) {
                reportGone(line);
            }
        }
    }

    void reportGone(const LineAt& line) {
        ++moves_;
        const std::string said = "line value " + std::to_string(line.value) + " " +
                                 excerpt(line.text) + " (published at " +
                                 old_.where(line.file, line.node) + ") is gone";
        const auto found = new_.files.find(line.file);
        if (found == new_.files.end()) {
            findings_.push_back(old_.finding(
                line.file, line.node, said + "; its reactions are orphaned", Severity::Warning));
            return;
        }
        const ScriptLines& after = found->second;
        auto lineAt = [&](int i) { return after[static_cast<std::size_t>(i)].line; };
        auto isChoice = [&](int i) { return after[static_cast<std::size_t>(i)].choice; };
        const auto at = static_cast<int>(
            story::reanchoredIndex(line.node, story::PlaceAnchor{line.value, 0},
                                   static_cast<std::int64_t>(after.size()), lineAt, isChoice));
        const std::string landing =
            at < 0 ? "the start of " + line.file : new_.where(line.file, at);
        Finding finding = at < 0 ? old_.finding(line.file, line.node, "", Severity::Warning)
                                 : new_.finding(line.file, at, "", Severity::Warning);
        // The value may still be there, on a line that took it over.
        std::string reactions = " and its reactions are orphaned";
        for (const LineAt& now : newLines_) {
            if (now.value == line.value) {
                reactions = " and its reactions would sit under its words " + excerpt(now.text);
                break;
            }
        }
        finding.message = said + ": a place saved on it falls back to " + landing + reactions;
        findings_.push_back(std::move(finding));
    }

    Findings& findings_;
    Version old_;
    Version new_;
    std::vector<LineAt> oldLines_;
    std::vector<LineAt> newLines_;
    std::vector<Fate> fate_;
    std::vector<int> to_; // the new line each old line went to, -1 when gone
    std::vector<bool> newTaken_;
    int moves_ = 0;
};

} // namespace

int compareVersions(const ContentFolders& older, const ContentFolders& newer,
                    const std::vector<std::string>& storyIds, Findings& findings) {
    int moves = 0;
    for (const std::string& id : storyIds) {
        moves += StoryComparison(older, newer, id, findings).run();
    }
    return moves;
}

} // namespace velmora::storycheck
