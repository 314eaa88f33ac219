// One line of a headless script, parsed and checked: what to do and its
// arguments. Parsing is apart from running so a whole file can be checked
// before the app launches.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/events/KeyCode.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct ScriptCommand {
    enum class Kind {
        Set,
        Wait,
        Settle,
        Tap,
        Down,
        Move,
        Up,
        Back,
        Key,
        Background,
        Foreground,
        HostParams,
        HostDeepLink,
        HostAction,
        HostMessage,
        HostConsent,
        WebView,
        Dump,
        Settings,
        Screenshot,
        Quit,
        Crash,
    };
    enum class ValueType { Bool, Int, String };

    Kind kind = Kind::Dump;
    int line = 0;
    int frames = 0;                                     // wait
    engine::Vec2 point;                                 // tap, down, move, up
    engine::KeyCode keyCode = engine::KeyCode::Unknown; // key
    ValueType valueType = ValueType::String;
    std::string key; // set
    bool boolValue = false;
    int intValue = 0;
    std::string text;  // set's string value, host texts, URL, file
    std::string title; // host message
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// nullopt for a blank or comment line.
using ParsedLine = std::variant<std::optional<ScriptCommand>, ScriptError>;
ParsedLine parseScriptLine(std::string_view text, int line);
