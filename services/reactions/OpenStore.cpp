/*
 * Picks one of two stores by whether a PostgreSQL connection string was given, copies over the
 * settings that store takes, and returns it behind the VoteStore interface or passes its error
 * text on unchanged.
 */
#include "services/reactions/OpenStore.h"

#include "services/reactions/CountStore.h"
#include "services/reactions/PgStore.h"

namespace reactions {

std::variant<std::unique_ptr<VoteStore>, std::string> openStore(const StoreChoice& choice) {
    if (!choice.postgres.empty()) {
        PgStore::Options options;
        options.conninfo = choice.postgres;
        options.maxBatch = choice.maxBatch;
        auto opened = PgStore::open(options, choice.metrics);
        if (auto* error = std::get_if<std::string>(&opened)) {
            return *error;
        }
        // The variant holds a pointer to the concrete store, so it is moved out and converted to
        // the base pointer here.
        return std::unique_ptr<VoteStore>(std::move(std::get<std::unique_ptr<PgStore>>(opened)));
    }
    CountStore::Options options;
    options.path = choice.sqlitePath;
    options.maxBatch = choice.maxBatch;
    options.maxCachedBytes = choice.maxCacheBytes;
    options.metrics = choice.metrics;
    auto opened = CountStore::open(options);
    if (auto* error = std::get_if<std::string>(&opened)) {
        return *error;
    }
    return std::unique_ptr<VoteStore>(std::move(std::get<std::unique_ptr<CountStore>>(opened)));
}

} // namespace reactions
