// What the command line decides before the app launches: content search paths,
// the data folder with its settings file, the log of outward effects and the
// host's answers.
#pragma once

#include "app/Options.h"

#include <optional>
#include <string>

inline constexpr const char* SETTINGS_FILE = "settings.plist";

// nullopt on success, else a one-line description of what could not be set up.
std::optional<std::string> prepareEnvironment(const Options& options);

// The packaged content: velmora/content in the data folder beside the executable
// (an install's ../share, or the build tree's link to the source content), else in
// the first of $XDG_DATA_DIRS holding it; empty when none does.
std::string packagedContentDir();
