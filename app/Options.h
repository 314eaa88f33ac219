// The velmora command line: every option of the command with its default, parsed
// into a value; a bad option is an error message, never a half-filled result.
#pragma once

#include "engine/base/Geometry.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct Options {
    std::vector<std::string> contentDirs; // empty: the packaged content
    std::string dataDir;                  // empty: the default data folder
    engine::Size frameSize{720, 1280};
    bool headless = false;
    std::string script; // "-" reads standard input; empty: no script
    std::string logFile;
    std::string story;
    // A "vl://" address given as an argument (the desktop's URL handler):
    // handled as a deep link once start-up has begun.
    std::string deepLink;
    // --consent: the host asks for the consent prompt at start, as a phone host
    // does where consent is needed.
    bool consent = false;
    std::optional<int> hostPlatform;
    std::optional<std::string> hostCountry;
    float windowScale = 0; // 0 fits the screen
    // --watch: reload the open story when its files change, keeping the place.
    bool watch = false;
    // --reduced-motion: slides and fades happen at once.
    bool reducedMotion = false;
    bool help = false;
    bool version = false;
};

struct OptionsError {
    std::string message;
};

std::variant<Options, OptionsError> parseOptions(const std::vector<std::string>& args);
std::string usageText();

// $XDG_DATA_HOME/velmora, else ~/.local/share/velmora; empty when neither
// variable says where home is.
std::string defaultDataDir();
