// Script file rules: node types, keys and their JSON types, character ids, the
// choice as last node, branch files, pictures, emoji and unique line values; and
// the branch graph: files no choice reaches and loops no ending can be reached from.
#include "tools/storycheck/ScriptChecker.h"

#include "engine/text/WordCount.h"
#include "src/story/EmojiMarkup.h"
#include "src/story/LineValue.h"
#include "src/story/NodeKind.h"
#include "src/story/ScriptFiles.h"
#include "src/story/SourceText.h"
#include "tools/storycheck/DrawableText.h"
#include "tools/storycheck/JsonFile.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace velmora::storycheck {

namespace fs = std::filesystem;

ScriptChecker::ScriptChecker(const ContentFolders& folders, std::string storyId)
    : folders_(folders), storyId_(std::move(storyId)), map_(SourceMap::load(folders_, storyId_)) {}

std::string ScriptChecker::placeOf(const std::string& file, int node) const {
    if (map_) {
        if (auto place = map_->place(file, node)) {
            return *place;
        }
    }
    return shown(file) + ":" + (node < 0 ? std::string("-") : std::to_string(node));
}

void ScriptChecker::locate(Findings& findings, std::size_t first) const {
    if (!map_) {
        return;
    }
    const std::vector<std::string> files = map_->files();
    for (std::size_t i = first; i < findings.size(); ++i) {
        Finding& finding = findings[i];
        for (const std::string& file : files) {
            if (shown(file) != finding.file) {
                continue;
            }
            if (const auto line = map_->line(file, finding.node)) {
                finding.source = map_->source();
                finding.sourceLine = *line;
            }
            break;
        }
    }
}

// The names of a folder's files with (or, `matching` false, without) `extension`,
// whole or as stems: what a misspelt name may have meant.
std::vector<std::string> ScriptChecker::namesUnder(const std::string& folder, const char* extension,
                                                   bool matching, bool whole) const {
    std::vector<std::string> names;
    for (const std::string& name : folders_.filesUnder(folder)) {
        const fs::path path(name);
        if ((path.extension() == extension) == matching) {
            names.push_back(whole ? name : path.stem().string());
        }
    }
    return names;
}

// Builds the path relative to a content folder, the form that loadJson and the existence checks
// take; shown() turns the same path into the form used in findings.
std::string ScriptChecker::scriptPath(const std::string& file) const {
    return "stories/" + storyId_ + "/" + file;
}

std::string ScriptChecker::shown(const std::string& file) const {
    return folders_.shown(scriptPath(file));
}

StorySummary ScriptChecker::check(Findings& findings) {
    const std::size_t before = findings.size();
    const std::string first(story::FIRST_SCRIPT_FILE);
    queue_.push_back(first);
    files_[first];
    for (size_t i = 0; i < queue_.size(); ++i) {
        const std::string file = queue_[i]; // checkFile grows the queue
        checkFile(file, findings);
    }
    reportUnreachable(findings);
    reportEndlessLoops(findings);
    locate(findings, before);

    StorySummary summary;
    summary.storyId = storyId_;
    summary.files = static_cast<int>(files_.size());
    for (const auto& [name, facts] : files_) {
        summary.nodes += facts.nodes;
        summary.words += facts.words;
        summary.branchPoints += facts.choices;
        summary.endings += facts.endsWithChoice ? 0 : 1;
    }
    std::set<std::string> onPath;
    summary.longestReadSeconds = longestPath(first, onPath);
    return summary;
}

void ScriptChecker::checkFile(const std::string& file, Findings& findings) {
    const std::string where = shown(file);
    currentFile_ = file;
    FileFacts facts;
    auto doc = loadJson(folders_, scriptPath(file), findings);
    unreadable_ = unreadable_ || !doc || !doc->IsArray();
    if (doc && !doc->IsArray()) {
        findings.push_back({where, -1, "the root must be an array of nodes"});
    }
    if (doc && doc->IsArray()) {
        facts.readable = true;
        const int count = static_cast<int>(doc->Size());
        facts.nodes = count;
        for (int i = 0; i < count; ++i) {
            checkNode(where, (*doc)[i], i, count - 1, facts, findings);
        }
        if (count > 0) {
            const rapidjson::Value& last = (*doc)[count - 1];
            const rapidjson::Value* type =
                last.IsObject() ? member(last, story::key::TYPE) : nullptr;
            facts.endsWithChoice = type && type->IsString() && jsonText(*type) == "choice";
        }
    }
    for (const std::string& branch : facts.branches) {
        if (files_.emplace(branch, FileFacts{}).second) {
            queue_.push_back(branch);
        }
    }
    files_[file] = std::move(facts);
}

void ScriptChecker::checkNode(const std::string& where, const rapidjson::Value& node, int index,
                              int last, FileFacts& facts, Findings& findings) {
    if (!node.IsObject()) {
        findings.push_back({where, index, "a node must be an object"});
        return;
    }
    const rapidjson::Value* type = member(node, story::key::TYPE);
    if (!type) {
        findings.push_back({where, index, "node has no \"type\""});
        return;
    }
    if (!type->IsString()) {
        findings.push_back({where, index, "\"type\" must be a string"});
        return;
    }
    // The kind's row says which keys the node has and so which checks apply.
    const story::KindRules& rules = story::rulesOf(story::nodeKindOf(jsonText(*type)));
    if (rules.readsAnswers) {
        ++facts.choices;
        facts.choiceNode = index;
        if (index != last) {
            findings.push_back({where, index,
                                "a choice must be the last node of its file; the "
                                "nodes after it are never shown"});
        }
        checkChoice(where, node, index, facts, findings);
    }
    if (rules.message != story::MessageUse::None) {
        checkMessage(where, node, rules.message, index, facts, findings);
    }
    if (rules.readsSpeaker) {
        checkSpeaker(where, node, index, findings);
    }
    if (rules.message == story::MessageUse::StoryFile) {
        checkPicture(where, node, index, findings);
    }
    if (rules.readsLineValue) {
        checkLineValue(where, node, index, findings);
    }
}

void ScriptChecker::checkChoice(const std::string& where, const rapidjson::Value& node, int index,
                                FileFacts& facts, Findings& findings) {
    const std::size_t before = facts.branches.size();
    const std::pair<std::string_view, std::string_view> sides[] = {
        {story::key::CHOICE_TEXT_A, story::key::CHOICE_FILE_A},
        {story::key::CHOICE_TEXT_B, story::key::CHOICE_FILE_B}};
    for (const auto& [textName, fileName] : sides) {
        const std::string textKey(textName);
        const std::string fileKey(fileName);
        const rapidjson::Value* text = member(node, textKey);
        if (!text || (text->IsString() && text->GetStringLength() == 0)) {
            findings.push_back({where, index, "choice has no answer text " + quoted(textKey)});
        } else if (!text->IsString()) {
            findings.push_back({where, index, quoted(textKey) + " must be a string"});
        } else {
            checkDrawable(folders_, where, index, jsonText(*text), findings);
        }
        const rapidjson::Value* file = member(node, fileKey);
        if (!file || (file->IsString() && file->GetStringLength() == 0)) {
            findings.push_back({where, index, "choice has no branch file " + quoted(fileKey)});
            continue;
        }
        if (!file->IsString()) {
            findings.push_back({where, index, quoted(fileKey) + " must be a string"});
            continue;
        }
        const std::string name = jsonText(*file);
        if (!story::isValidStoryFileName(name)) {
            findings.push_back(
                {where, index,
                 "branch file " + quoted(name) + " must name a file inside the story folder"});
        } else if (!folders_.exists(scriptPath(name))) {
            const std::string guess = story::source::closest(
                name, namesUnder("stories/" + storyId_, ".json", true, true));
            findings.push_back(
                {where, index,
                 "branch file " + quoted(name) + " is missing" +
                     (guess.empty() ? "" : "; did you mean " + quoted(guess) + "?")});
        } else {
            facts.branches.push_back(name);
        }
    }
    // An answer that leads nowhere is reported above; it also keeps the loop
    // check from reporting this choice a second time.
    facts.brokenChoice = facts.branches.size() - before < 2;
}

void ScriptChecker::checkMessage(const std::string& where, const rapidjson::Value& node,
                                 story::MessageUse use, int index, FileFacts& facts,
                                 Findings& findings) {
    if (use == story::MessageUse::StoryFile) {
        // What a screen reader says of the picture; the reader says "picture" without it.
        if (const rapidjson::Value* description = member(node, story::key::DESCRIPTION);
            description && !description->IsString()) {
            findings.push_back({where, index, "\"description\" must be a string"});
        }
    }
    const rapidjson::Value* message = member(node, story::key::MESSAGE);
    if (!message) {
        return;
    }
    if (!message->IsString()) {
        findings.push_back({where, index, "\"message\" must be a string"});
        return;
    }
    if (use != story::MessageUse::Text) {
        return; // a file name, not text
    }
    const std::string text = jsonText(*message);
    facts.words += engine::countWords(text); // dictionary words where a script has no spaces
    const story::EmojiMarkup markup = story::scanEmojiMarkup(text);
    if (markup.unclosedBrace) {
        findings.push_back({where, index, "\"{\" without a closing \"}\" in the message"});
    }
    // What the fonts must draw is the text around the marks; a mark is a picture.
    std::string drawn;
    std::size_t from = 0;
    for (const story::EmojiMark& mark : markup.marks) {
        drawn.append(text, from, mark.begin - from);
        from = mark.end;
    }
    drawn.append(text, from);
    checkDrawable(folders_, where, index, drawn, findings);
    for (const story::EmojiMark& mark : markup.marks) {
        const std::string name(mark.name);
        if (!story::isEmojiName(name)) {
            findings.push_back(
                {where, index,
                 "emoji name " + quoted(name) + " may use only letters, digits, \"_\" and \"-\""});
        } else if (!folders_.exists(story::emojiPicturePath(name))) {
            const std::string guess =
                story::source::closest(name, namesUnder("emoji_64", ".png", true, false));
            findings.push_back(
                {where, index,
                 "emoji " + quoted(name) + " has no picture " + story::emojiPicturePath(name) +
                     (guess.empty() ? "" : "; did you mean " + quoted(guess) + "?")});
        }
    }
}

void ScriptChecker::checkSpeaker(const std::string& where, const rapidjson::Value& node, int index,
                                 Findings& findings) {
    if (const rapidjson::Value* id = member(node, story::key::ID)) {
        if (!id->IsInt()) {
            findings.push_back({where, index, "\"id\" must be an integer"});
        } else if (!story::isCharacterId(id->GetInt())) {
            findings.push_back(
                {where, index, "\"id\" " + std::to_string(id->GetInt()) + " is outside 0 to 5"});
        }
    }
    if (const rapidjson::Value* name = member(node, story::key::NAME); name && !name->IsString()) {
        findings.push_back({where, index, "\"name\" must be a string"});
    } else if (name) {
        checkDrawable(folders_, where, index, jsonText(*name), findings);
    }
}

void ScriptChecker::checkLineValue(const std::string& where, const rapidjson::Value& node,
                                   int index, Findings& findings) {
    const rapidjson::Value* line = member(node, story::key::LINE_VALUE);
    if (!line) {
        findings.push_back({where, index, "text node has no \"lineValue\""});
        return;
    }
    if (!line->IsString()) {
        findings.push_back({where, index, "\"lineValue\" must be a string holding a number"});
        return;
    }
    const auto value =
        story::exactLineValue(std::string_view(line->GetString(), line->GetStringLength()));
    if (!value) {
        findings.push_back(
            {where, index,
             "\"lineValue\" " + quoted(jsonText(*line)) + " is not a decimal integer"});
        return;
    }
    const std::string here = placeOf(currentFile_, index);
    const auto [it, fresh] = lineValues_.emplace(*value, here);
    if (!fresh) {
        findings.push_back({where, index,
                            "line value " + std::to_string(*value) + " is already used at " +
                                it->second + "; reactions need one line value per line"});
    }
}

void ScriptChecker::checkPicture(const std::string& where, const rapidjson::Value& node, int index,
                                 Findings& findings) {
    const rapidjson::Value* message = member(node, story::key::MESSAGE);
    if (!message || !message->IsString() || message->GetStringLength() == 0) {
        if (!message || message->IsString()) {
            findings.push_back({where, index, "picture message names no file in \"message\""});
        }
        return;
    }
    const std::string name = jsonText(*message);
    if (!story::isValidStoryFileName(name)) {
        findings.push_back(
            {where, index,
             "picture " + quoted(name) + " must name a file inside the story folder"});
    } else if (!folders_.exists(scriptPath(name))) {
        const std::string guess =
            story::source::closest(name, namesUnder("stories/" + storyId_, ".json", false, true));
        findings.push_back({where, index,
                            "picture " + quoted(name) + " is missing" +
                                (guess.empty() ? "" : "; did you mean " + quoted(guess) + "?")});
    }
}

// Compares the files found in the story folder with the names reached by the walk, so it must run
// after the queue is used up. Names are matched exactly as the choices spell them.
void ScriptChecker::reportUnreachable(Findings& findings) {
    if (unreadable_) {
        return; // the files an unreadable script branches to would all look unreachable
    }
    // Script files are told from pictures by their extension: a ".json" file in the
    // story folder that no choice of a reachable file names is never read.
    for (const std::string& name : folders_.filesUnder("stories/" + storyId_)) {
        if (fs::path(name).extension() == ".json" && !files_.count(name)) {
            findings.push_back({shown(name), -1,
                                "no choice leads to this branch file; it is not reachable from " +
                                    std::string(story::FIRST_SCRIPT_FILE),
                                Severity::Warning});
        }
    }
}

// Works backwards from the files that can end, adding those with a branch into the set until a
// pass adds nothing. A file left over has only branches that are left over too.
void ScriptChecker::reportEndlessLoops(Findings& findings) {
    // A file can reach an ending when it does not end in a choice, or one of its
    // branches can. Unreadable files and broken choices have findings of their
    // own and count as able, so no second finding is made for them.
    std::set<std::string> able;
    for (const auto& [name, facts] : files_) {
        if (!facts.readable || !facts.endsWithChoice || facts.brokenChoice) {
            able.insert(name);
        }
    }
    // Several passes can be needed. Say story.json leads to a.json and b.json, a.json only back to
    // story.json, and b.json to the ending end.json. The first pass visits a.json too early, then
    // adds b.json and story.json; the second adds a.json; the third adds nothing and stops. Each
    // further pass needs a new file in the set, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, facts] : files_) {
            if (able.count(name)) {
                continue;
            }
            for (const std::string& branch : facts.branches) {
                if (able.count(branch)) {
                    able.insert(name);
                    grew = true;
                    break;
                }
            }
        }
    }
    // Each file that is stuck gets its own finding, at its choice, so a loop of three files gives
    // three.
    for (const auto& [name, facts] : files_) {
        if (!able.count(name)) {
            findings.push_back({shown(name), facts.choiceNode,
                                "every answer from here leads round a loop of branches that "
                                "never reaches an ending; readers cannot finish the story"});
        }
    }
}

// Returns the reading time of this file plus that of its slowest branch. If the file itself takes
// 30 seconds and its branches 50 and 80, the result is 110.
double ScriptChecker::longestPath(const std::string& file, std::set<std::string>& onPath) {
    // Results are kept by file, so branches that meet again in a shared file do not walk
    // everything after it once more.
    if (const auto known = longest_.find(file); known != longest_.end()) {
        return known->second;
    }
    // The reference stays valid through the recursion because inserting into a std::map does not
    // move its elements.
    const FileFacts& facts = files_[file];
    double best = 0;
    onPath.insert(file);
    for (const std::string& branch : facts.branches) {
        // A branch back into the current path loops; count each file once on it.
        if (!onPath.count(branch)) {
            best = std::max(best, longestPath(branch, onPath));
        }
    }
    // Taking the file off the path on the way back lets another route through the story include
    // it; without this, only the first route could count it.
    onPath.erase(file);
    const double total = readingSeconds(facts.nodes, facts.words) + best;
    longest_[file] = total;
    return total;
}

} // namespace velmora::storycheck
