// Words are split at spaces and tabs. Commands whose last argument is "the rest
// of the line" keep it as written, '#' included (JSON, links and URLs carry
// them); for the others a '#' word starts a trailing comment.
#include "app/ScriptCommand.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

using Kind = ScriptCommand::Kind;

// The carriage return counts as space so that scripts with CRLF line ends parse the same.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Moves the ends of the view and copies nothing. The result still points into the caller's text,
// which restAsWritten depends on.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The first word, and the rest after the spaces that follow it.
std::pair<std::string_view, std::string_view> splitWord(std::string_view text) {
    // "  tap 10 20 " gives "tap" and "10 20". A blank text gives two empty views, and an empty
    // first word is how callers notice the end.
    text = trim(text);
    std::size_t end = 0;
    while (end < text.size() && !isSpace(text[end])) {
        ++end;
    }
    return {text.substr(0, end), trim(text.substr(end))};
}

// What follows `word` (a view into `line`) as written: only the one space or
// tab that separates them and the line's own ending are dropped.
std::string_view restAsWritten(std::string_view line, std::string_view word) {
    std::string_view rest =
        line.substr(static_cast<std::size_t>(word.data() - line.data()) + word.size());
    if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
        rest.remove_prefix(1);
    }
    if (!rest.empty() && rest.back() == '\r') {
        rest.remove_suffix(1);
    }
    return rest;
}

// Only a word that begins with '#' ends the list: "10 20 # corner" gives two words, while "a#b" is
// an ordinary one.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    for (auto [word, rest] = splitWord(text); !word.empty();
         std::tie(word, rest) = splitWord(rest)) {
        if (word.front() == '#') {
            break;
        }
        out.push_back(word);
    }
    return out;
}

// strtod needs a zero-terminated text and a view into the line has none, hence the copy. The whole
// word must be consumed, and infinities and NaN are refused, so callers can compare and convert
// the result without testing for them.
bool parseNumber(std::string_view text, double& out) {
    std::string copy(text);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(out);
}

// from_chars takes the two ends of the view, so no copy is needed here. 2147483648 is refused as
// out of range for a 32-bit int, and "+5" because a plus sign is not accepted.
bool parseInt(std::string_view text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

const std::unordered_map<std::string_view, Kind>& kinds() {
    static const std::unordered_map<std::string_view, Kind> table = {
        {"set", Kind::Set},
        {"wait", Kind::Wait},
        {"settle", Kind::Settle},
        {"tap", Kind::Tap},
        {"down", Kind::Down},
        {"move", Kind::Move},
        {"up", Kind::Up},
        {"back", Kind::Back},
        {"key", Kind::Key},
        {"background", Kind::Background},
        {"foreground", Kind::Foreground},
        {"webview", Kind::WebView},
        {"dump", Kind::Dump},
        {"settings", Kind::Settings},
        {"screenshot", Kind::Screenshot},
        {"quit", Kind::Quit},
        {"crash", Kind::Crash},
    };
    return table;
}

// Kept apart from kinds() so that these words count only after "host": "params" alone is an
// unknown command.
const std::unordered_map<std::string_view, Kind>& hostKinds() {
    static const std::unordered_map<std::string_view, Kind> table = {
        {"params", Kind::HostParams},   {"deeplink", Kind::HostDeepLink},
        {"action", Kind::HostAction},   {"message", Kind::HostMessage},
        {"consent", Kind::HostConsent},
    };
    return table;
}

// The names `key` takes, as the window's keyboard sends them.
const std::unordered_map<std::string_view, engine::KeyCode>& keyNames() {
    using engine::KeyCode;
    static const std::unordered_map<std::string_view, KeyCode> table = {
        {"back", KeyCode::Back},     {"enter", KeyCode::Enter},       {"space", KeyCode::Space},
        {"tab", KeyCode::Tab},       {"shift+tab", KeyCode::BackTab}, {"up", KeyCode::Up},
        {"down", KeyCode::Down},     {"left", KeyCode::Left},         {"right", KeyCode::Right},
        {"pageup", KeyCode::PageUp}, {"pagedown", KeyCode::PageDown}, {"home", KeyCode::Home},
        {"end", KeyCode::End},
    };
    return table;
}

// A wait longer than a day of virtual time is a typo, and would overflow the
// frame count long before it meant anything.
constexpr double MAX_WAIT_SECONDS = 86400;

} // namespace

ParsedLine parseScriptLine(std::string_view text, int line) {
    auto error = [line](std::string message) { return ScriptError{line, std::move(message)}; };
    auto [name, rest] = splitWord(text);
    if (name.empty() || name.front() == '#') {
        return std::optional<ScriptCommand>{};
    }

    ScriptCommand command;
    command.line = line;
    if (name == "host") {
        auto [what, hostRest] = splitWord(rest);
        auto found = hostKinds().find(what);
        if (found == hostKinds().end()) {
            return error("unknown host command \"" + std::string(what) +
                         "\" (params, deeplink, action, message, consent)");
        }
        command.kind = found->second;
        command.text = std::string(hostRest);
        if (command.kind == Kind::HostDeepLink || command.kind == Kind::HostAction) {
            // A link or an action text is handed over exactly, edge spaces included.
            command.text = std::string(restAsWritten(text, what));
        }
        switch (command.kind) {
        case Kind::HostConsent:
            if (!words(hostRest).empty()) {
                return error("host consent takes no arguments");
            }
            break;
        case Kind::HostMessage: {
            std::size_t bar = command.text.find('|');
            if (bar == std::string::npos) {
                return error("host message needs TITLE|MESSAGE");
            }
            command.title = command.text.substr(0, bar);
            command.text = command.text.substr(bar + 1);
            break;
        }
        default:
            if (hostRest.empty()) {
                return error("host " + std::string(what) + " needs its text");
            }
        }
        return std::optional<ScriptCommand>{command};
    }

    auto found = kinds().find(name);
    if (found == kinds().end()) {
        return error("unknown command \"" + std::string(name) + "\"");
    }
    command.kind = found->second;
    std::vector<std::string_view> args = words(rest);
    auto arity = [&](std::size_t n, const char* usage) -> std::optional<ScriptError> {
        if (args.size() != n) {
            return error(std::string("expected: ") + usage);
        }
        return std::nullopt;
    };

    switch (command.kind) {
    case Kind::Set: {
        auto [type, afterType] = splitWord(rest);
        auto [key, value] = splitWord(afterType);
        if (key.empty() || key.front() == '#') {
            return error("expected: set bool|int|string KEY VALUE");
        }
        command.key = std::string(key);
        if (type == "string") {
            command.valueType = ScriptCommand::ValueType::String;
            command.text = std::string(value);
            break;
        }
        std::vector<std::string_view> valueWords = words(value);
        if (valueWords.size() != 1) {
            return error("expected: set " + std::string(type) + " KEY VALUE");
        }
        if (type == "bool") {
            command.valueType = ScriptCommand::ValueType::Bool;
            if (valueWords[0] == "true" || valueWords[0] == "1") {
                command.boolValue = true;
            } else if (valueWords[0] == "false" || valueWords[0] == "0") {
                command.boolValue = false;
            } else {
                return error("\"" + std::string(valueWords[0]) + "\" is not true or false");
            }
        } else if (type == "int") {
            command.valueType = ScriptCommand::ValueType::Int;
            if (!parseInt(valueWords[0], command.intValue)) {
                return error("\"" + std::string(valueWords[0]) + "\" is not a 32-bit integer");
            }
        } else {
            return error("set needs a type: bool, int or string");
        }
        break;
    }
    case Kind::Wait: {
        if (auto e = arity(1, "wait SECONDS")) {
            return *e;
        }
        double seconds = 0;
        if (!parseNumber(args[0], seconds) || seconds < 0 || seconds > MAX_WAIT_SECONDS) {
            return error("\"" + std::string(args[0]) +
                         "\" is not a number of seconds (0 to 86400)");
        }
        command.frames = static_cast<int>(std::lround(seconds * 60));
        break;
    }
    case Kind::Tap:
    case Kind::Down:
    case Kind::Move:
    case Kind::Up: {
        if (auto e = arity(2, (std::string(name) + " X Y").c_str())) {
            return *e;
        }
        double x = 0;
        double y = 0;
        if (!parseNumber(args[0], x) || !parseNumber(args[1], y)) {
            return error("coordinates must be numbers");
        }
        command.point = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
        break;
    }
    case Kind::Key: {
        if (auto e = arity(1, "key NAME")) {
            return *e;
        }
        auto key = keyNames().find(args[0]);
        if (key == keyNames().end()) {
            return error("unknown key \"" + std::string(args[0]) +
                         "\" (back, enter, space, tab, shift+tab, up, down, left, right, "
                         "pageup, pagedown, home, end)");
        }
        command.keyCode = key->second;
        break;
    }
    case Kind::WebView:
    case Kind::Screenshot:
        command.text = std::string(rest);
        if (command.text.empty()) {
            return error(command.kind == Kind::WebView ? "expected: webview URL"
                                                       : "expected: screenshot FILE");
        }
        break;
    default:
        if (!args.empty()) {
            return error(std::string(name) + " takes no arguments");
        }
    }
    return std::optional<ScriptCommand>{command};
}
