// Command line of velmora-reactions: where to listen, which database, and the limits.
#pragma once

#include "services/reactions/ReactionServer.h"

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace reactions {

struct ServiceOptions {
    std::string host = "127.0.0.1";
    int port = 8088;
    // Empty means defaultDatabasePath().
    std::string database;
    std::size_t maxBatch = 1024;
    ServerLimits limits;
    bool help = false;
};

struct UsageError {
    std::string message;
};

std::variant<ServiceOptions, UsageError> parseServiceOptions(const std::vector<std::string>& args);

// $XDG_DATA_HOME/velmora/reactions.sqlite3, else ~/.local/share/velmora/reactions.sqlite3.
std::string defaultDatabasePath();

const char* usageText();

} // namespace reactions
