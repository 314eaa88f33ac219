// Where the programs find their data outside a build tree: the folder of the running
// executable and the XDG base directories. Kept apart from the rest of the engine so
// the reaction service and the story checker can link it alone.
#pragma once

#include <string>
#include <vector>

namespace engine::xdg {

// $XDG_DATA_HOME when it is absolute, else $HOME/.local/share; empty when neither
// says where home is.
std::string dataHome();

// $XDG_DATA_DIRS in order, relative entries dropped; /usr/local/share and /usr/share
// when the variable is unset or names no absolute folder.
std::vector<std::string> dataDirs();

// The folder of the running executable, empty when the system does not say.
std::string executableDir();

// The first existing folder among <executable>/<dataFromExecutable>/<name> and
// <dir>/<name> for each of dataDirs(), where a candidate counts only when it holds
// `marker` (a file or folder inside it); empty when none does. `dataFromExecutable`
// is the install's relative path from its programs to its data ("../share").
std::string findDataFolder(const std::string& name, const std::string& marker,
                           const std::string& dataFromExecutable);

} // namespace engine::xdg
