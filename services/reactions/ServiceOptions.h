// Command line of velmora-reactions: where to listen, which database, which content,
// and every limit, each with a default safe on the open internet.
#pragma once

#include "services/reactions/ServerLimits.h"
#include "services/reactions/VoteAdmission.h"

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
    // A PostgreSQL connection string (--store); empty means SQLite.
    std::string store;
    std::size_t maxBatch = 1024;
    std::size_t maxCacheBytes = 64u << 20;
    // Searched in order, as the app searches its content folders.
    std::vector<std::string> contentDirs;
    VoteAdmission::Caps caps;
    ServerLimits limits;
    bool help = false;
    bool version = false;
};

struct UsageError {
    std::string message;
};

std::variant<ServiceOptions, UsageError> parseServiceOptions(const std::vector<std::string>& args);

// $XDG_DATA_HOME/velmora/reactions.sqlite3, else ~/.local/share/velmora/reactions.sqlite3.
std::string defaultDatabasePath();

std::string usageText();

// "velmora-reactions VERSION", what --version prints.
std::string versionText();

} // namespace reactions
