// A PostgreSQL cluster of the test's own, started with scripts/reactions-cluster in a
// fresh folder on a free loopback port and stopped when the object goes, whatever the
// test's outcome. Each test takes a fresh database in it.
#pragma once

#include "services/reactions/PgConnection.h"
#include "tests/reactions/TestServer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace reactions::test {

inline std::string runCommand(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return output;
    }
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    int rc = pclose(pipe);
    if (status) {
        *status = rc;
    }
    return output;
}

inline std::string clusterScript() {
    return std::string(VELMORA_SOURCE_DIR) + "/scripts/reactions-cluster";
}

inline std::string lastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text.substr(text.rfind('\n') + 1);
}

class PgCluster {
public:
    // instances 0: PostgreSQL alone. Extra flags go to every instance; the content
    // folder, when given, decides which stories and lines take votes.
    explicit PgCluster(int instances = 0, const std::string& flags = "",
                       const std::string& content = "") {
        // The postgres system user must reach the cluster's folder.
        chmod(dir_.path().c_str(), 0755);
        int status = 0;
        std::string out =
            runCommand("VELMORA_REACTIONS_BINARY=" VELMORA_REACTIONS_BINARY " " +
                           (content.empty() ? "" : "VELMORA_CLUSTER_CONTENT='" + content + "' ") +
                           clusterScript() + " --dir " + dir() + " up " +
                           std::to_string(instances) + (flags.empty() ? "" : " -- " + flags),
                       &status);
        EXPECT_EQ(status, 0) << out;
        url_ = lastLine(out);
        // The instances and libpq in this process read the password from here.
        setenv("PGPASSFILE", (dir() + "/pgpass").c_str(), 1);
    }
    ~PgCluster() { runCommand(clusterScript() + " --dir " + dir() + " down"); }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    std::string dir() const { return (dir_.path() / "cluster").string(); }
    // The proxy's base URL, or the connection string when no instance runs.
    const std::string& url() const { return url_; }
    std::string status() const {
        return runCommand(clusterScript() + " --dir " + dir() + " status");
    }
    int port() const { return std::atoi(runCommand("cat " + dir() + "/postgres.port").c_str()); }
    std::string conninfo(const std::string& database = "velmora") const {
        return "postgresql://velmora@127.0.0.1:" + std::to_string(port()) + "/" + database;
    }

    // A new, empty database; its connection string.
    std::string freshDatabase() {
        static std::atomic<int> next = 0;
        std::string name = "test" + std::to_string(++next);
        auto admin = PgConnection::open(conninfo());
        auto* connection = std::get_if<PgConnection>(&admin);
        EXPECT_TRUE(connection) << std::get<std::string>(admin);
        if (connection) {
            EXPECT_TRUE(connection->exec(("CREATE DATABASE " + name).c_str()))
                << connection->error();
        }
        return conninfo(name);
    }

    // Stops and starts the server on the same port, as an operator would.
    void stopPostgres() { pgCtl("-m fast stop"); }
    void startPostgres() { pgCtl("-l " + dir() + "/postgres.log start"); }

private:
    void pgCtl(const std::string& args) {
        std::string user = geteuid() == 0 ? "runuser -u postgres -- " : "";
        std::string pgCtl =
            lastLine(runCommand("ls -d /usr/lib/postgresql/*/bin | sort -V")) + "/pg_ctl";
        int status = 0;
        std::string out = runCommand(
            user + pgCtl + " -D " + dir() + "/pgdata -w -t 30 " + args + " 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
    }

    TempDir dir_;
    std::string url_;
};

// One server for a whole test binary (PgClusterMain.cpp starts it); each test takes
// a database of its own in it.
extern PgCluster* cluster;

} // namespace reactions::test
