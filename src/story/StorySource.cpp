// The .story converter, line for line the rules of tools/assets/storysrc.py:
// headers, then "==" files of announcements, messages, pictures and a last
// choice; line values counted on from the last pinned one. Every fault is kept,
// and a line with a fault is left out, so one slip does not hide the next.
#include "src/story/StorySource.h"

#include "src/story/LineValue.h"
#include "src/story/NodeKind.h"
#include "src/story/SourceText.h"
#include "src/story/StoryId.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

namespace story {

namespace {

using source::repr;
using source::strip;

constexpr const char* HEADERS[] = {"title", "author", "tags", "order", "cast", "picture"};

// One node of a script file, its keys in the order the generator writes them.
struct Field {
    std::string_view key; // one of story::key's names
    std::string text;
    bool number = false;
};
using Node = std::vector<Field>;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool isWhole(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number, saturated far outside any range a check compares it with.
long long wholeOf(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (const char c : text) {
        value = value > 100'000'000'000'000'000LL ? value : value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

bool isPlainFile(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '-';
    });
}

// "[12] rest": the pinned value and the rest after ASCII blanks.
std::optional<std::pair<std::string_view, std::string_view>> pinOf(std::string_view line) {
    if (!startsWith(line, "[")) {
        return std::nullopt;
    }
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view number = line.substr(1, close - 1);
    std::string_view digits = number;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        digits.remove_prefix(1);
    }
    if (!isWhole(digits)) {
        return std::nullopt;
    }
    std::string_view rest = line.substr(close + 1);
    while (!rest.empty() &&
           std::string_view(" \t\n\r\f\v").find(rest[0]) != std::string_view::npos) {
        rest.remove_prefix(1);
    }
    return std::make_pair(number, rest);
}

std::string nodeJson(const std::vector<Node>& nodes) {
    if (nodes.empty()) {
        return "[]\n";
    }
    std::string out = "[\n";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        out += " {\n";
        for (std::size_t k = 0; k < nodes[i].size(); ++k) {
            const Field& field = nodes[i][k];
            out += "  " + source::jsonString(field.key) + ": " +
                   (field.number ? field.text : source::jsonString(field.text));
            out += k + 1 < nodes[i].size() ? ",\n" : "\n";
        }
        out += i + 1 < nodes.size() ? " },\n" : " }\n";
    }
    return out + "]\n";
}

std::vector<std::string> keysOf(const std::vector<std::pair<std::string, int>>& pairs) {
    std::vector<std::string> keys;
    for (const auto& pair : pairs) {
        keys.push_back(pair.first);
    }
    return keys;
}

// The state of one pass over a file.
class Converter {
public:
    Converter(StorySource& story, const std::vector<std::string>* motifs)
        : story_(story), motifs_(motifs) {}

    void run(std::string_view text) {
        if (!isValidStoryId(story_.storyId)) {
            fail(1, "story id " + repr(story_.storyId) +
                        " (the file name) must be 1 to 64 letters, digits, '_' or '-'");
        }
        if (const std::string fault = source::utf8Fault(text); !fault.empty()) {
            fail(1, "the file is not UTF-8 (" + fault + ")");
            return;
        }
        const std::vector<std::string_view> lines = source::splitLines(text);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string_view line = strip(lines[i]);
            if (!line.empty() && line[0] != '#') {
                readLine(static_cast<int>(i + 1), line);
            }
        }
        finish(static_cast<int>(lines.size()));
    }

private:
    void fail(int line, std::string why) { story_.faults.push_back({line, std::move(why)}); }

    void readLine(int number, std::string_view line) {
        if (!current_ && !startsWith(line, "==")) {
            readHeader(number, line);
        } else if (startsWith(line, "==")) {
            startFile(number, strip(line.substr(2)));
        } else if (closedFile_ && *closedFile_ == *current_) {
            if (reportedClosed_.insert(*current_).second) {
                fail(number, "nothing may follow a choice in its file; start a new '== file' "
                             "first");
            }
        } else if (startsWith(line, "@")) {
            add(number,
                {{key::TYPE, "announcement"}, {key::MESSAGE, std::string(strip(line.substr(1)))}});
        } else if (startsWith(line, "?")) {
            readChoice(number, line.substr(1));
        } else {
            readMessage(number, line);
        }
    }

    void readHeader(int number, std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            fail(number,
                 "a header is 'key: value'; the first '== story.json' line starts the chat");
            return;
        }
        const std::string key(strip(line.substr(0, colon)));
        const std::string_view value = strip(line.substr(colon + 1));
        headerLines_[key] = number;
        if (key == "title") {
            story_.title = value;
        } else if (key == "author") {
            story_.author = value;
        } else if (key == "tags") {
            story_.tags.clear();
            for (const std::string_view tag : source::splitAll(value, ",")) {
                if (!strip(tag).empty()) {
                    story_.tags.emplace_back(strip(tag));
                }
            }
        } else if (key == "order") {
            if (!isWhole(value)) {
                fail(number, "order " + repr(value) + " must be a whole number");
            } else {
                story_.order = wholeOf(value);
            }
        } else if (key == "cast") {
            readCast(number, value);
        } else if (key == "picture") {
            readPicture(number, value);
        } else {
            std::vector<std::string> known(std::begin(HEADERS), std::end(HEADERS));
            std::string list;
            for (const std::string& header : known) {
                list += (list.empty() ? "" : ", ") + header;
            }
            fail(number, "unknown header " + repr(key) + "; the headers are " + list +
                             source::didYouMean(key, known));
        }
    }

    void readCast(int number, std::string_view value) {
        for (const std::string_view item : source::splitAll(value, ",")) {
            const std::size_t equals = item.find('=');
            const std::string_view name = strip(item.substr(0, equals));
            const std::string_view id = equals == std::string_view::npos
                                            ? std::string_view()
                                            : strip(item.substr(equals + 1));
            const std::vector<std::string> names = keysOf(story_.cast);
            if (equals == std::string_view::npos || name.empty() || !isWhole(id)) {
                fail(number, "cast member " + repr(strip(item)) + " must be Name=id");
            } else if (wholeOf(id) > 5) {
                fail(number, "cast id " + std::string(id) + " of " + std::string(name) +
                                 " is outside 0 to 5");
            } else if (std::find(names.begin(), names.end(), name) != names.end()) {
                fail(number, std::string(name) + " is in the cast twice");
            } else {
                story_.cast.emplace_back(name, static_cast<int>(wholeOf(id)));
            }
        }
    }

    void readPicture(int number, std::string_view value) {
        const std::vector<std::string_view> parts = source::splitFirstBlank(value);
        if (parts.size() != 2) {
            fail(number, "a picture is 'picture: file.png motif'");
            return;
        }
        const std::string file(parts[0]);
        const std::string motif(strip(parts[1]));
        if (!isPlainFile(file)) {
            fail(number, "picture file " + repr(file) + " must be a plain file name");
        } else if (motifs_ &&
                   std::find(motifs_->begin(), motifs_->end(), motif) == motifs_->end()) {
            std::vector<std::string> sorted = *motifs_;
            std::sort(sorted.begin(), sorted.end());
            std::string list;
            for (const std::string& known : sorted) {
                list += (list.empty() ? "" : ", ") + known;
            }
            fail(number, "no art for motif " + repr(motif) + "; the generator draws " + list +
                             source::didYouMean(motif, sorted));
        } else {
            const auto same = std::find_if(story_.pictures.begin(), story_.pictures.end(),
                                           [&](const auto& p) { return p.first == file; });
            if (same != story_.pictures.end()) {
                same->second = motif;
            } else {
                story_.pictures.emplace_back(file, motif);
            }
        }
    }

    void startFile(int number, std::string_view name) {
        if (story_.files.empty() && !current_ && name != FIRST) {
            fail(number, "the first script file must be '== story.json'");
        } else if (!isPlainFile(name) || name.size() < 5 ||
                   name.substr(name.size() - 5) != ".json") {
            fail(number,
                 "script file " + repr(name) + " must be a plain file name ending in .json");
        } else if (nodes_.count(std::string(name))) {
            fail(number, "script file " + std::string(name) + " is started twice");
        } else {
            story_.files.push_back({std::string(name), number, {}, {}});
            nodes_[std::string(name)];
            current_ = std::string(name);
            return;
        }
        // The lines up to the next good "==" go to a file nobody reads, so they
        // are still checked but not taken for headers.
        current_ = std::string();
    }

    void add(int number, Node node) {
        nodes_[*current_].push_back(std::move(node));
        if (SourceScriptFile* file = fileNamed(*current_)) {
            file->nodeLines.push_back(number);
        }
    }

    SourceScriptFile* fileNamed(const std::string& name) {
        for (SourceScriptFile& file : story_.files) {
            if (file.name == name) {
                return &file;
            }
        }
        return nullptr;
    }

    void readChoice(int number, std::string_view rest) {
        std::vector<std::string_view> parts = source::splitAll(rest, "|");
        for (std::string_view& part : parts) {
            part = strip(part);
        }
        if (parts.size() != 2 || source::countOf(parts[0], "->") != 1 ||
            source::countOf(parts[1], "->") != 1) {
            fail(number, "a choice is '? answer A -> a.json | answer B -> b.json'");
            return;
        }
        const auto a = source::splitAll(parts[0], "->");
        const auto b = source::splitAll(parts[1], "->");
        const std::string textA(strip(a[0])), fileA(strip(a[1]));
        const std::string textB(strip(b[0])), fileB(strip(b[1]));
        if (textA.empty() || textB.empty()) {
            fail(number, "both answers of a choice need a text");
            return;
        }
        add(number, {{key::TYPE, "choice"},
                     {key::CHOICE_TEXT_A, textA},
                     {key::CHOICE_FILE_A, fileA},
                     {key::CHOICE_TEXT_B, textB},
                     {key::CHOICE_FILE_B, fileB}});
        closedFile_ = *current_;
        choices_.emplace_back(number, fileA);
        choices_.emplace_back(number, fileB);
    }

    void readMessage(int number, std::string_view line) {
        const auto pin = pinOf(line);
        if (pin) {
            line = pin->second;
        } else if (startsWith(line, "[") && line.find(']') != std::string_view::npos) {
            const std::string written(line.substr(1, line.find(']') - 1));
            std::string guess = written;
            for (char& c : guess) {
                c = (c == 'O' || c == 'o') ? '0' : (c == 'I' || c == 'l' || c == '|') ? '1' : c;
            }
            std::string_view digits = strip(guess);
            while (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
                digits.remove_prefix(1);
            }
            const std::string hint =
                isWhole(digits) ? "; did you mean [" + std::string(strip(guess)) + "]?" : "";
            fail(number, "pin [" + written + "] must be a whole number, as in [12]" + hint);
            return;
        }
        std::string kind = "text";
        if (startsWith(line, "img ")) {
            if (pin) {
                fail(number, "a picture message has no line value");
                return;
            }
            kind = "image";
            line.remove_prefix(4);
        }
        const std::size_t colon = line.find(':');
        const std::string name(strip(line.substr(0, colon)));
        const auto speaker = std::find_if(story_.cast.begin(), story_.cast.end(),
                                          [&](const auto& member) { return member.first == name; });
        if (colon == std::string_view::npos || speaker == story_.cast.end()) {
            std::string known;
            for (const auto& member : story_.cast) {
                known += (known.empty() ? "" : ", ") + member.first;
            }
            fail(number, "unknown speaker " + repr(name) + "; the cast is " +
                             (known.empty() ? std::string("nobody yet") : known) +
                             source::didYouMean(name, keysOf(story_.cast)));
            if (kind == "text") {
                lineValue_ = pin ? wholeOf(pin->first) : lineValue_ + 1;
            }
            return;
        }
        std::string message(strip(line.substr(colon + 1)));
        // A picture may say what it shows after a bar: what a screen reader reads.
        std::string description;
        if (kind == "image") {
            if (const std::size_t bar = message.find('|'); bar != std::string::npos) {
                description = std::string(strip(std::string_view(message).substr(bar + 1)));
                message = std::string(strip(std::string_view(message).substr(0, bar)));
            }
        }
        Node node{{key::TYPE, kind},
                  {key::ID, std::to_string(speaker->second), true},
                  {key::NAME, name},
                  {key::MESSAGE, message}};
        if (!description.empty()) {
            node.push_back({key::DESCRIPTION, description});
        }
        if (kind == "image") {
            images_.emplace_back(number, message);
        } else {
            lineValue_ = pin ? wholeOf(pin->first) : lineValue_ + 1;
            if (!isLineValue(lineValue_)) {
                fail(number,
                     "line value " + std::to_string(lineValue_) + " is outside the 32-bit range");
                return;
            }
            if (const auto used = usedValues_.find(lineValue_); used != usedValues_.end()) {
                duplicates_.push_back({number, lineValue_, used->second});
            } else {
                usedValues_[lineValue_] = number;
            }
            node.push_back({key::LINE_VALUE, std::to_string(lineValue_)});
        }
        add(number, std::move(node));
    }

    void finish(int lineCount) {
        if (!current_) {
            fail(lineCount ? lineCount : 1, "no '== story.json' line: the story is empty");
        }
        const std::pair<const char*, bool> required[] = {{"title", !story_.title.empty()},
                                                         {"author", !story_.author.empty()},
                                                         {"tags", !story_.tags.empty()},
                                                         {"cast", !story_.cast.empty()}};
        for (const auto& [key, present] : required) {
            const auto written = headerLines_.find(key);
            const int line = written == headerLines_.end() ? 1 : written->second;
            const bool faulted =
                written != headerLines_.end() &&
                std::any_of(story_.faults.begin(), story_.faults.end(),
                            [&](const SourceFault& fault) { return fault.line == line; });
            if (!present && !faulted) {
                fail(line, std::string("the story needs ") +
                               (key == std::string("author") ? "an " : "a ") + key + ":");
            }
        }
        if (!duplicates_.empty()) {
            const long long free = usedValues_.rbegin()->first + 1;
            for (const Duplicate& d : duplicates_) {
                fail(d.line, "line value " + std::to_string(d.value) + " is already used at line " +
                                 std::to_string(d.first) +
                                 "; reactions need one value per line; a value no line uses is [" +
                                 std::to_string(free) + "]");
            }
        }
        std::vector<std::string> names;
        for (const SourceScriptFile& file : story_.files) {
            names.push_back(file.name);
        }
        for (const auto& [line, target] : choices_) {
            if (std::find(names.begin(), names.end(), target) == names.end()) {
                fail(line, "branch file " + repr(target) +
                               " is not started by any '== file' line of this story" +
                               source::didYouMean(target, names));
            }
        }
        std::vector<std::string> drawn;
        for (const auto& picture : story_.pictures) {
            drawn.push_back(picture.first);
        }
        for (const auto& [line, file] : images_) {
            if (std::find(drawn.begin(), drawn.end(), file) == drawn.end()) {
                fail(line, "no 'picture: " + file + " motif' header draws " + file +
                               source::didYouMean(file, drawn));
            }
        }
        std::stable_sort(
            story_.faults.begin(), story_.faults.end(),
            [](const SourceFault& a, const SourceFault& b) { return a.line < b.line; });
        for (SourceScriptFile& file : story_.files) {
            file.json = nodeJson(nodes_[file.name]);
        }
    }

    static constexpr std::string_view FIRST = "story.json";

    struct Duplicate {
        int line;
        long long value;
        int first;
    };

    StorySource& story_;
    const std::vector<std::string>* motifs_;
    std::optional<std::string> current_; // empty: after a bad "==" line
    std::optional<std::string> closedFile_;
    std::set<std::string> reportedClosed_;
    std::map<std::string, std::vector<Node>> nodes_;
    std::map<std::string, int> headerLines_;
    std::map<long long, int> usedValues_;
    std::vector<Duplicate> duplicates_;
    std::vector<std::pair<int, std::string>> choices_;
    std::vector<std::pair<int, std::string>> images_;
    long long lineValue_ = 0;
};

} // namespace

const SourceScriptFile* StorySource::file(std::string_view name) const {
    for (const SourceScriptFile& script : files) {
        if (script.name == name) {
            return &script;
        }
    }
    return nullptr;
}

std::string StorySource::sourceMap(std::string_view source) const {
    std::string out = "{\n \"source\": " + source::jsonString(source) + ",\n \"files\": ";
    if (files.empty()) {
        return out + "{}\n}\n";
    }
    out += "{\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const SourceScriptFile& file = files[i];
        out += "  " + source::jsonString(file.name) + ": {\n   \"hash\": \"" +
               fnv1a64Hex(file.json) + "\",\n   \"line\": " + std::to_string(file.line) +
               ",\n   \"nodes\": ";
        if (file.nodeLines.empty()) {
            out += "[]";
        } else {
            out += "[\n";
            for (std::size_t k = 0; k < file.nodeLines.size(); ++k) {
                out += "    " + std::to_string(file.nodeLines[k]) +
                       (k + 1 < file.nodeLines.size() ? ",\n" : "\n");
            }
            out += "   ]";
        }
        out += i + 1 < files.size() ? "\n  },\n" : "\n  }\n";
    }
    return out + " }\n}\n";
}

StorySource convertStorySource(std::string_view storyId, std::string_view text,
                               const std::vector<std::string>* motifs) {
    StorySource story;
    story.storyId = storyId;
    Converter(story, motifs).run(text);
    return story;
}

std::string formatSourceFault(std::string_view path, const SourceFault& fault) {
    return std::string(path) + ":" + std::to_string(fault.line) + ": error: " + fault.why;
}

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    }
    return hash;
}

std::string fnv1a64Hex(std::string_view bytes) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fnv1a64(bytes)));
    return text;
}

} // namespace story
