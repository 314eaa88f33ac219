// The prepared SQL of the count store: the schema, the vote log appends, the folds
// into the per-line table, and the reads. Used by the store's writer thread only.
#pragma once

#include "services/reactions/StoryCache.h"
#include "services/reactions/VoteStore.h"

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace reactions {

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

class CountStatements {
public:
    // Creates the tables if needed and prepares everything; false on any failure.
    bool prepare(sqlite3* db);

    bool begin();
    bool commit();
    void rollback();

    // One committed change of one count, appended to the log.
    bool appendLog(const std::string& story, std::int32_t line, int emoji, int delta);
    // Adds the deltas of one line to the folded table and clears the log.
    bool foldLine(const std::string& story, std::int32_t line, const LineCounts& deltas);
    bool clearLog();

    // The folded counts of one line (zeros when absent), false on a read error.
    bool foldedLine(const std::string& story, std::int32_t line, LineCounts& out);
    // Every folded line of a story.
    bool foldedStory(const std::string& story, StoryCounts& out);
    // Rewrites the probe row; the caller commits it.
    bool probe();
    // Every (story, line) with a folded or logged count.
    bool allLines(const VoteStore::LineVisitor& visit);
    // The log summed per line of each story.
    bool loggedDeltas(std::unordered_map<std::string, StoryCounts>& out);

private:
    sqlite3* db_ = nullptr;
    Statement begin_, commit_, rollback_, append_, fold_, insert_, clear_, line_, story_, logged_,
        probe_, lines_;
};

} // namespace reactions
