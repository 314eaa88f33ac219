// Version 1: one row per story and line with five counts that a CHECK keeps at zero
// or above, and the function a commit group calls. The function takes the group's
// per-line steps (VoteGroup), locks the rows in key order, applies the steps, and
// returns the new counts to the caller for its own cache (it also NOTIFYed the other
// instances until version 2). Version 2 marks each changed row with its transaction
// instead, for the other instances' polls.
#include "services/reactions/PgSchema.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <iterator>

namespace reactions {
namespace {

// pg_advisory_xact_lock key: "velmora" in ASCII.
constexpr const char* MIGRATION_LOCK = "SELECT pg_advisory_xact_lock(32481925183877985)";

// Entry n - 1 brings a database from version n - 1 to n, so new steps go at the end: a database
// that has recorded version 1 does not run the first entry again. In the function, pair i of story
// and line owns elements (i - 1) * 5 + 1 to + 5 of adds and floors, so pair 2 reads 6 to 10. A
// count becomes the greater of count + add and floor: 3 with add -5 and floor 0 ends at 0. A pair
// may come once per call, since UPDATE applies just one of several joined rows.
const char* const MIGRATIONS[] = {
    // 1
    R"sql(
CREATE TABLE line_counts (
    story text COLLATE "C" NOT NULL,
    line integer NOT NULL,
    version bigint NOT NULL DEFAULT 0,
    c0 bigint NOT NULL DEFAULT 0 CHECK (c0 >= 0),
    c1 bigint NOT NULL DEFAULT 0 CHECK (c1 >= 0),
    c2 bigint NOT NULL DEFAULT 0 CHECK (c2 >= 0),
    c3 bigint NOT NULL DEFAULT 0 CHECK (c3 >= 0),
    c4 bigint NOT NULL DEFAULT 0 CHECK (c4 >= 0),
    PRIMARY KEY (story, line)
);

CREATE FUNCTION velmora_apply_votes(p_stories text[], p_lines integer[], p_adds bigint[],
                                    p_floors bigint[])
RETURNS SETOF text LANGUAGE plpgsql AS $fn$
DECLARE
    v_row record;
    v_text text;
    v_chunk text := '';
BEGIN
    -- A missing row counts 0 and ends at its floors; a row that would stay all
    -- zeros (decrements of lines nobody voted for) is not created.
    INSERT INTO line_counts (story, line)
        SELECT u.s, u.l FROM unnest(p_stories, p_lines) WITH ORDINALITY AS u(s, l, i)
        WHERE greatest(p_floors[(u.i - 1) * 5 + 1], p_floors[(u.i - 1) * 5 + 2],
                       p_floors[(u.i - 1) * 5 + 3], p_floors[(u.i - 1) * 5 + 4],
                       p_floors[(u.i - 1) * 5 + 5]) > 0
        ORDER BY u.s COLLATE "C", u.l
        ON CONFLICT DO NOTHING;
    PERFORM 1 FROM line_counts t
        JOIN unnest(p_stories, p_lines) AS u(s, l) ON t.story = u.s AND t.line = u.l
        ORDER BY t.story, t.line
        FOR UPDATE OF t;
    FOR v_row IN
        UPDATE line_counts t SET
            version = t.version + 1,
            c0 = greatest(t.c0 + p_adds[d.o + 1], p_floors[d.o + 1]),
            c1 = greatest(t.c1 + p_adds[d.o + 2], p_floors[d.o + 2]),
            c2 = greatest(t.c2 + p_adds[d.o + 3], p_floors[d.o + 3]),
            c3 = greatest(t.c3 + p_adds[d.o + 4], p_floors[d.o + 4]),
            c4 = greatest(t.c4 + p_adds[d.o + 5], p_floors[d.o + 5])
        FROM (SELECT u.s, u.l, (u.i - 1) * 5 AS o
              FROM unnest(p_stories, p_lines) WITH ORDINALITY AS u(s, l, i)) d
        WHERE t.story = d.s AND t.line = d.l
        RETURNING t.story, t.line, t.version, t.c0, t.c1, t.c2, t.c3, t.c4
    LOOP
        v_text := concat_ws(' ', v_row.story, v_row.line, v_row.version, v_row.c0, v_row.c1,
                            v_row.c2, v_row.c3, v_row.c4);
        IF octet_length(v_chunk) + octet_length(v_text) >= 7900 THEN
            PERFORM pg_notify('velmora_counts', v_chunk);
            RETURN NEXT v_chunk;
            v_chunk := '';
        END IF;
        v_chunk := v_chunk || v_text || E'\n';
    END LOOP;
    IF v_chunk <> '' THEN
        PERFORM pg_notify('velmora_counts', v_chunk);
        RETURN NEXT v_chunk;
    END IF;
END
$fn$;
)sql",
    // 2: no NOTIFY. It took PostgreSQL's one notification lock inside every commit
    // and held it through the commit's flush, so the instances' commits ran one at
    // a time. Each row now records the transaction that last changed it, and the
    // instances poll for rows changed by transactions they may not have seen.
    R"sql(
ALTER TABLE line_counts ADD COLUMN changed_by bigint NOT NULL DEFAULT 0;
CREATE INDEX line_counts_changed_by ON line_counts (changed_by);

CREATE OR REPLACE FUNCTION velmora_apply_votes(p_stories text[], p_lines integer[],
                                               p_adds bigint[], p_floors bigint[])
RETURNS SETOF text LANGUAGE plpgsql AS $fn$
DECLARE
    v_row record;
    v_text text;
    v_chunk text := '';
    v_xact bigint := pg_current_xact_id()::text::bigint;
BEGIN
    INSERT INTO line_counts (story, line)
        SELECT u.s, u.l FROM unnest(p_stories, p_lines) WITH ORDINALITY AS u(s, l, i)
        WHERE greatest(p_floors[(u.i - 1) * 5 + 1], p_floors[(u.i - 1) * 5 + 2],
                       p_floors[(u.i - 1) * 5 + 3], p_floors[(u.i - 1) * 5 + 4],
                       p_floors[(u.i - 1) * 5 + 5]) > 0
        ORDER BY u.s COLLATE "C", u.l
        ON CONFLICT DO NOTHING;
    PERFORM 1 FROM line_counts t
        JOIN unnest(p_stories, p_lines) AS u(s, l) ON t.story = u.s AND t.line = u.l
        ORDER BY t.story, t.line
        FOR UPDATE OF t;
    FOR v_row IN
        UPDATE line_counts t SET
            version = t.version + 1,
            changed_by = v_xact,
            c0 = greatest(t.c0 + p_adds[d.o + 1], p_floors[d.o + 1]),
            c1 = greatest(t.c1 + p_adds[d.o + 2], p_floors[d.o + 2]),
            c2 = greatest(t.c2 + p_adds[d.o + 3], p_floors[d.o + 3]),
            c3 = greatest(t.c3 + p_adds[d.o + 4], p_floors[d.o + 4]),
            c4 = greatest(t.c4 + p_adds[d.o + 5], p_floors[d.o + 5])
        FROM (SELECT u.s, u.l, (u.i - 1) * 5 AS o
              FROM unnest(p_stories, p_lines) WITH ORDINALITY AS u(s, l, i)) d
        WHERE t.story = d.s AND t.line = d.l
        RETURNING t.story, t.line, t.version, t.c0, t.c1, t.c2, t.c3, t.c4
    LOOP
        v_text := concat_ws(' ', v_row.story, v_row.line, v_row.version, v_row.c0, v_row.c1,
                            v_row.c2, v_row.c3, v_row.c4);
        IF octet_length(v_chunk) + octet_length(v_text) >= 7900 THEN
            RETURN NEXT v_chunk;
            v_chunk := '';
        END IF;
        v_chunk := v_chunk || v_text || E'\n';
    END LOOP;
    IF v_chunk <> '' THEN
        RETURN NEXT v_chunk;
    END IF;
END
$fn$;
)sql",
};

} // namespace

int pgSchemaVersion() {
    return static_cast<int>(std::size(MIGRATIONS));
}

// Everything up to COMMIT is one transaction. PostgreSQL rolls back table and function creation
// too, so a failed step leaves the old schema, and either ending releases the advisory lock.
std::optional<std::string> migratePgSchema(PgConnection& connection) {
    // The error text is read before ROLLBACK, because the next command on the connection resets
    // it.
    auto fail = [&](const char* what) {
        std::string message = std::string(what) + ": " + connection.error();
        connection.exec("ROLLBACK");
        return message;
    };
    // The lock comes before CREATE TABLE: IF NOT EXISTS alone can still fail when two sessions
    // create the same table at once.
    if (!connection.exec("BEGIN") || !connection.exec(MIGRATION_LOCK) ||
        !connection.exec("CREATE TABLE IF NOT EXISTS velmora_schema (version integer NOT NULL)")) {
        return fail("cannot prepare the schema");
    }
    // Read only under the lock, so an instance that waited sees the version the other one
    // committed. An empty table gives 0.
    auto result = connection.query("SELECT coalesce(max(version), 0) FROM velmora_schema", {});
    if (!result) {
        return fail("cannot read the schema version");
    }
    int version = std::atoi(PQgetvalue(result.get(), 0, 0));
    // No libpq call failed here, so the message is built by hand instead of through fail().
    if (version > pgSchemaVersion()) {
        connection.exec("ROLLBACK");
        return "the database's schema version " + std::to_string(version) +
               " is newer than this service's (" + std::to_string(pgSchemaVersion()) + ")";
    }
    // A new database starts at 0 and runs MIGRATIONS[0] as version 1; one already at version 1
    // skips the loop.
    for (int next = version + 1; next <= pgSchemaVersion(); ++next) {
        if (!connection.exec(MIGRATIONS[next - 1])) {
            return fail(("cannot migrate the schema to version " + std::to_string(next)).c_str());
        }
    }
    // Replaces the old row, so the table keeps a single version. A database that is up to date is
    // not written to.
    if (version < pgSchemaVersion()) {
        std::string record = "DELETE FROM velmora_schema; INSERT INTO velmora_schema VALUES (" +
                             std::to_string(pgSchemaVersion()) + ")";
        if (!connection.exec(record.c_str())) {
            return fail("cannot record the schema version");
        }
    }
    if (!connection.exec("COMMIT")) {
        return fail("cannot commit the schema");
    }
    return std::nullopt;
}

} // namespace reactions
