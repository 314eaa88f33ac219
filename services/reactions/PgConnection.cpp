// Thin on purpose: the store decides what a failure means; this file only turns
// libpq's calls into values and owns the handles.
#include "services/reactions/PgConnection.h"

#include <libpq-fe.h>

#include <utility>

namespace reactions {

void PgResultFree::operator()(pg_result* result) const {
    PQclear(result);
}

std::variant<PgConnection, std::string> PgConnection::open(const std::string& conninfo) {
    // Keywords are read in order and a later one wins, so these defaults come before
    // the expanded connection string and give way to anything it sets.
    const char* keys[] = {
        "connect_timeout",  "keepalives",       "keepalives_idle", "keepalives_interval",
        "keepalives_count", "application_name", "dbname",          nullptr};
    const char* values[] = {"3",    "1", "5", "2", "2", "velmora-reactions", conninfo.c_str(),
                            nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (!conn) {
        return std::string("cannot allocate a PostgreSQL connection");
    }
    PgConnection connection(conn);
    // The server's notices (a schema step skipped, a shutdown) go nowhere: failures
    // reach the store as results, and the service logs almost nothing.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    if (PQstatus(conn) != CONNECTION_OK) {
        return "cannot connect to PostgreSQL: " + connection.error();
    }
    if (!connection.exec("SET synchronous_commit = on")) {
        return "cannot set synchronous_commit: " + connection.error();
    }
    return connection;
}

PgConnection::PgConnection(PgConnection&& other) noexcept
    : conn_(std::exchange(other.conn_, nullptr)) {}

PgConnection& PgConnection::operator=(PgConnection&& other) noexcept {
    if (this != &other) {
        PQfinish(conn_);
        conn_ = std::exchange(other.conn_, nullptr);
    }
    return *this;
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

bool PgConnection::usable() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

std::string PgConnection::error() const {
    std::string text = conn_ ? PQerrorMessage(conn_) : "no connection";
    // One line: libpq's messages run over several, and they end up in JSON and logs.
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

bool PgConnection::exec(const char* sql) {
    PgResult result(PQexec(conn_, sql));
    auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

PgResult PgConnection::query(const char* sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params) {
        values.push_back(param.c_str());
    }
    PgResult result(PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0));
    auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        return nullptr;
    }
    return result;
}

int PgConnection::socket() const {
    return conn_ ? PQsocket(conn_) : -1;
}

std::string pgTextArray(const std::vector<std::string>& values) {
    std::string out = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += '"';
        for (char c : values[i]) {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

} // namespace reactions
