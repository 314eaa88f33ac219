// The store the command line names: PostgreSQL for --store postgresql://..., else
// the SQLite file of --db. main() calls this and hands the result to the HTTP layer.
#pragma once

#include "services/reactions/Metrics.h"
#include "services/reactions/VoteStore.h"

#include <cstddef>
#include <memory>
#include <string>
#include <variant>

namespace reactions {

struct StoreChoice {
    // A libpq connection string; empty for SQLite.
    std::string postgres;
    std::string sqlitePath;
    std::size_t maxBatch = 1024;
    // SQLite's cache bound; the PostgreSQL store bounds its cache by story count.
    std::size_t maxCacheBytes = 64u << 20;
    Metrics* metrics = nullptr;
};

std::variant<std::unique_ptr<VoteStore>, std::string> openStore(const StoreChoice& choice);

} // namespace reactions
