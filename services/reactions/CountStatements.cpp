// Two tables: line_counts holds the folded counts, one row per story and line;
// vote_log holds the changes committed since the last fold, in commit order.
#include "services/reactions/CountStatements.h"

#include <sqlite3.h>

#include <unordered_map>

namespace reactions {

// Must run before the connection closes: sqlite3_close refuses while prepared statements remain,
// so the store's destructor empties its CountStatements first.
void StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

namespace {

// WITHOUT ROWID keeps line_counts in primary key order, so the lines of one story lie together.
// seq is never given on insert, so SQLite assigns the next number and new rows go to the end of
// the log. The CHECKs make a fold that would push a count below zero fail as a whole.
const char* SCHEMA = "CREATE TABLE IF NOT EXISTS line_counts ("
                     " story TEXT NOT NULL,"
                     " line INTEGER NOT NULL,"
                     " c0 INTEGER NOT NULL DEFAULT 0 CHECK (c0 >= 0),"
                     " c1 INTEGER NOT NULL DEFAULT 0 CHECK (c1 >= 0),"
                     " c2 INTEGER NOT NULL DEFAULT 0 CHECK (c2 >= 0),"
                     " c3 INTEGER NOT NULL DEFAULT 0 CHECK (c3 >= 0),"
                     " c4 INTEGER NOT NULL DEFAULT 0 CHECK (c4 >= 0),"
                     " PRIMARY KEY (story, line)) WITHOUT ROWID;"
                     "CREATE TABLE IF NOT EXISTS vote_log ("
                     " seq INTEGER PRIMARY KEY,"
                     " story TEXT NOT NULL,"
                     " line INTEGER NOT NULL,"
                     " emoji INTEGER NOT NULL CHECK (emoji BETWEEN 0 AND 4),"
                     " delta INTEGER NOT NULL CHECK (delta IN (-1, 1)));"
                     // One row rewritten by the health probe: a commit that proves the
                     // file can still be written when no votes come in.
                     "CREATE TABLE IF NOT EXISTS service_probe ("
                     " id INTEGER PRIMARY KEY,"
                     " at INTEGER NOT NULL)";

// Returns null on bad SQL or a missing table; prepare() checks for that once at the end.
Statement prepareOne(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

// For statements that return no rows: SQLITE_ROW would count as a failure. The reset makes the
// statement ready for its next use, and clearing the bindings drops the pointer bindStory left to
// the caller's string.
bool stepDone(const Statement& statement) {
    int rc = sqlite3_step(statement.get());
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    return rc == SQLITE_DONE;
}

// SQLITE_STATIC means SQLite does not copy the text, so story must stay alive and unchanged until
// the statement has been stepped. The story is parameter ?1 in every statement that takes one.
void bindStory(const Statement& statement, const std::string& story) {
    sqlite3_bind_text(statement.get(), 1, story.data(), static_cast<int>(story.size()),
                      SQLITE_STATIC);
}

void readCounts(sqlite3_stmt* statement, int firstColumn, LineCounts& out) {
    for (std::size_t e = 0; e < out.size(); ++e) {
        out[e] = sqlite3_column_int64(statement, firstColumn + static_cast<int>(e));
    }
}

} // namespace

// The tables have to exist before the statements are prepared, because SQLite resolves table and
// column names at that point.
bool CountStatements::prepare(sqlite3* db) {
    db_ = db;
    if (sqlite3_exec(db, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    // IMMEDIATE takes the write lock at once, so a busy database shows up here and not halfway
    // through a group of votes.
    begin_ = prepareOne(db, "BEGIN IMMEDIATE");
    commit_ = prepareOne(db, "COMMIT");
    rollback_ = prepareOne(db, "ROLLBACK");
    append_ =
        prepareOne(db, "INSERT INTO vote_log (story, line, emoji, delta) VALUES (?1, ?2, ?3, ?4)");
    // Folding adds deltas to existing rows with UPDATE: an upsert would check its
    // candidate row, negative deltas included, against the CHECKs before the conflict.
    fold_ = prepareOne(db, "UPDATE line_counts SET c0 = c0 + ?3, c1 = c1 + ?4, c2 = c2 + ?5,"
                           " c3 = c3 + ?6, c4 = c4 + ?7 WHERE story = ?1 AND line = ?2");
    insert_ = prepareOne(db, "INSERT INTO line_counts (story, line, c0, c1, c2, c3, c4)"
                             " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    clear_ = prepareOne(db, "DELETE FROM vote_log");
    line_ = prepareOne(db, "SELECT c0, c1, c2, c3, c4 FROM line_counts"
                           " WHERE story = ?1 AND line = ?2");
    story_ = prepareOne(db, "SELECT line, c0, c1, c2, c3, c4 FROM line_counts WHERE story = ?1");
    // Changes that cancel out still give a row with sum 0. CountStore::recover relies on this: its
    // map is empty only when the log is, so such rows are folded and cleared too.
    logged_ = prepareOne(db, "SELECT story, line, emoji, SUM(delta) FROM vote_log"
                             " GROUP BY story, line, emoji");
    // The id is fixed at 1, so the table never grows past one row.
    probe_ = prepareOne(db, "INSERT OR REPLACE INTO service_probe (id, at)"
                            " VALUES (1, CAST(strftime('%s', 'now') AS INTEGER))");
    // UNION drops duplicates, so a line that is both folded and logged is visited once.
    lines_ = prepareOne(db, "SELECT story, line FROM line_counts UNION"
                            " SELECT story, line FROM vote_log");
    return begin_ && commit_ && rollback_ && append_ && fold_ && insert_ && clear_ && line_ &&
           story_ && logged_ && probe_ && lines_;
}

bool CountStatements::begin() {
    return stepDone(begin_);
}
bool CountStatements::commit() {
    return stepDone(commit_);
}

// Can be called after a failed begin() too: no transaction is open then, and nothing runs.
void CountStatements::rollback() {
    // After a failed COMMIT the transaction may or may not still be open.
    if (!sqlite3_get_autocommit(db_)) {
        stepDone(rollback_);
    }
}

bool CountStatements::appendLog(const std::string& story, std::int32_t line, int emoji, int delta) {
    bindStory(append_, story);
    sqlite3_bind_int(append_.get(), 2, line);
    sqlite3_bind_int(append_.get(), 3, emoji);
    sqlite3_bind_int(append_.get(), 4, delta);
    return stepDone(append_);
}

// Tries the UPDATE first and the INSERT only when no row matched. With c0 = 3 stored, a delta of
// -1 leaves 2; for a line not stored yet, the deltas become its first counts, so a negative one
// fails the CHECK and the caller rolls back.
bool CountStatements::foldLine(const std::string& story, std::int32_t line,
                               const LineCounts& deltas) {
    for (const Statement* statement : {&fold_, &insert_}) {
        bindStory(*statement, story);
        sqlite3_bind_int(statement->get(), 2, line);
        for (std::size_t e = 0; e < deltas.size(); ++e) {
            // Both statements number their parameters alike, with the counts at ?3 to ?7, so one
            // loop binds either.
            sqlite3_bind_int64(statement->get(), 3 + static_cast<int>(e), deltas[e]);
        }
        if (!stepDone(*statement)) {
            return false;
        }
        // A matched row counts as changed even when all deltas are zero, so 0 here means the line
        // has no row yet.
        if (sqlite3_changes(db_) > 0) {
            return true;
        }
    }
    return false;
}

// Belongs in the same transaction as the foldLine calls. If a fold of +2 onto 5 were committed
// with the log kept, the next start would add the 2 again and reach 9.
bool CountStatements::clearLog() {
    return stepDone(clear_);
}

bool CountStatements::foldedLine(const std::string& story, std::int32_t line, LineCounts& out) {
    bindStory(line_, story);
    sqlite3_bind_int(line_.get(), 2, line);
    // Zeroed before the step, so an absent line gives zeros and still returns true. Changes still
    // in the log are not included; CountStore::countOf adds them.
    out = {};
    int rc = sqlite3_step(line_.get());
    if (rc == SQLITE_ROW) {
        readCounts(line_.get(), 0, out);
        rc = SQLITE_DONE;
    }
    sqlite3_reset(line_.get());
    return rc == SQLITE_DONE;
}

// On a read error out may already hold some lines, so the caller must discard it when this returns
// false.
bool CountStatements::foldedStory(const std::string& story, StoryCounts& out) {
    bindStory(story_, story);
    int rc;
    while ((rc = sqlite3_step(story_.get())) == SQLITE_ROW) {
        readCounts(story_.get(), 1, out[sqlite3_column_int(story_.get(), 0)]);
    }
    // An unfinished SELECT would keep its read snapshot open, so the reset is done on errors too.
    sqlite3_reset(story_.get());
    return rc == SQLITE_DONE;
}

bool CountStatements::probe() {
    return stepDone(probe_);
}

// The visitor runs in the middle of the query on the writer thread, so queued votes wait until the
// scan ends. The text pointer is valid only until the next step.
bool CountStatements::allLines(const VoteStore::LineVisitor& visit) {
    int rc;
    while ((rc = sqlite3_step(lines_.get())) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(lines_.get(), 0));
        if (text) {
            visit(text, sqlite3_column_int(lines_.get(), 1));
        }
    }
    sqlite3_reset(lines_.get());
    return rc == SQLITE_DONE;
}

// Adds to whatever out already holds, which is why CountStore::recover clears its map first.
bool CountStatements::loggedDeltas(std::unordered_map<std::string, StoryCounts>& out) {
    int rc;
    while ((rc = sqlite3_step(logged_.get())) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(logged_.get(), 0));
        int emoji = sqlite3_column_int(logged_.get(), 2);
        // The emoji becomes an array index below. IF NOT EXISTS leaves an existing table as it is,
        // so the range is tested here as well as by the CHECK.
        if (!text || emoji < 0 || emoji >= static_cast<int>(LineCounts{}.size())) {
            continue;
        }
        out[text][sqlite3_column_int(logged_.get(), 1)][static_cast<std::size_t>(emoji)] +=
            sqlite3_column_int64(logged_.get(), 3);
    }
    sqlite3_reset(logged_.get());
    return rc == SQLITE_DONE;
}

} // namespace reactions
