// One debug line on standard error. The app logs almost nothing; the engine logs
// a fallback it had to take (a missing font, a sound device that is not there).
#pragma once

#include <string_view>

namespace engine {

void logLine(std::string_view tag, std::string_view message);

} // namespace engine
