/*
 * Writes with explicit lengths, because a string_view need not end in a NUL.
 */
#include "engine/base/Log.h"

#include <cstdio>

namespace engine {

void logLine(std::string_view tag, std::string_view message) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

} // namespace engine
