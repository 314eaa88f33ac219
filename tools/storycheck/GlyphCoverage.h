// The finding for message characters that no face of the packaged font chain
// can draw (they would show as empty boxes), through the engine's coverage query
// on the content folder's own faces.
#pragma once

#include "tools/storycheck/Finding.h"

#include <filesystem>
#include <string>

namespace velmora::storycheck {

void checkGlyphCoverage(const std::filesystem::path& contentRoot, const std::string& where,
                        int index, const std::string& text, Findings& findings);

} // namespace velmora::storycheck
