// One libpq connection, owned, with the few calls the PostgreSQL store makes. Every
// connection runs with synchronous_commit=on whatever the connection string or the
// server's configuration say, so a committed vote is on the primary's disk.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct pg_conn;
struct pg_result;

namespace reactions {

struct PgResultFree {
    void operator()(pg_result* result) const;
};
using PgResult = std::unique_ptr<pg_result, PgResultFree>;

class PgConnection {
public:
    // Opens the connection named by a libpq connection string or postgresql:// URI.
    // Connect timeout and TCP keep-alives get defaults the string may override, so a
    // vanished server is noticed in seconds. The error text says what failed.
    static std::variant<PgConnection, std::string> open(const std::string& conninfo);

    PgConnection(PgConnection&& other) noexcept;
    PgConnection& operator=(PgConnection&& other) noexcept;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;
    ~PgConnection();

    // False once the server has gone; the connection is then of no further use.
    bool usable() const;
    // The text of the last failure on this connection.
    std::string error() const;

    // Runs SQL without parameters; true when every statement succeeded.
    bool exec(const char* sql);
    // Runs one statement with text parameters; null on failure.
    PgResult query(const char* sql, const std::vector<std::string>& params);

    int socket() const;
    pg_conn* raw() const { return conn_; }

private:
    explicit PgConnection(pg_conn* conn) : conn_(conn) {}
    pg_conn* conn_ = nullptr;
};

// A libpq array literal of quoted text values: {"a","b"}. Values are story ids, so
// only quotes and backslashes would need escaping; they are escaped anyway.
std::string pgTextArray(const std::vector<std::string>& values);

} // namespace reactions
