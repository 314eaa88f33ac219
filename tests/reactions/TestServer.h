// A reaction server on a free loopback port with a database in a fresh temporary
// folder, served from a background thread for the life of the object.
#pragma once

#include "services/reactions/CountStore.h"
#include "services/reactions/ReactionServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace reactions::test {

inline const char* JSON_TYPE = "application/json; charset=utf-8";

inline std::filesystem::path makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "reactions-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return pattern;
}

inline std::string voteBody(const std::string& story, int line, int emoji) {
    return "{\"story\":\"" + story + "\",\"lineValue\":" + std::to_string(line) +
           ",\"emoji\":" + std::to_string(emoji) + "}";
}

inline ServerLimits unlimited() {
    ServerLimits limits;
    limits.rateLimit = 0;
    return limits;
}

class TestServer {
public:
    explicit TestServer(ServerLimits limits = unlimited(),
                        std::filesystem::path dir = makeTempDir())
        : dir_(std::move(dir)) {
        std::signal(SIGPIPE, SIG_IGN);
        auto opened = CountStore::open({(dir_ / "counts.sqlite3").string(), 1024, 64});
        store_ = std::move(std::get<std::unique_ptr<CountStore>>(opened));
        server_ = std::make_unique<ReactionServer>(*store_, limits);
        EXPECT_TRUE(server_->bind("127.0.0.1", 0));
        thread_ = std::thread([this] { server_->run(); });
    }
    ~TestServer() {
        server_->stop();
        thread_.join();
        server_.reset();
        store_.reset();
    }

    int port() const { return server_->port(); }
    const std::filesystem::path& dir() const { return dir_; }
    httplib::Client client() const {
        httplib::Client cli("127.0.0.1", port());
        cli.set_connection_timeout(5);
        cli.set_read_timeout(5);
        // Without it the client's split header/body writes wait on delayed ACKs.
        cli.set_tcp_nodelay(true);
        return cli;
    }
    httplib::Result post(const std::string& path, const std::string& body) const {
        return client().Post(path.c_str(), body, JSON_TYPE);
    }
    std::string current(const std::string& story) const {
        auto res = post("/current", "{\"story\":\"" + story + "\"}");
        return res && res->status == 200 ? res->body : "failed";
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<CountStore> store_;
    std::unique_ptr<ReactionServer> server_;
    std::thread thread_;
};

} // namespace reactions::test
