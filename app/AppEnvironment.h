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

// The packaged content: beside an installed executable (../share/velmora/content),
// else the source tree's content folder this build was made from.
std::string packagedContentDir();
