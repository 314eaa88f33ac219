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

// A fresh folder under the system's temporary directory, removed with everything in
// it when the object goes.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "reactions-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string voteBody(const std::string& story, int line, int emoji) {
    return "{\"story\":\"" + story + "\",\"lineValue\":" + std::to_string(line) +
           ",\"emoji\":" + std::to_string(emoji) + "}";
}

inline ServerLimits unlimited() {
    ServerLimits limits;
    limits.rateLimit = 0;
    limits.threads = 2;
    return limits;
}

class TestServer {
public:
    // Keeps its database in `dir` when given one, else in a folder of its own.
    explicit TestServer(ServerLimits limits = unlimited(), const TempDir* dir = nullptr)
        : dir_(dir ? dir : &ownDir_) {
        std::signal(SIGPIPE, SIG_IGN);
        auto opened = CountStore::open({dir_->file("counts.sqlite3"), 1024, 64});
        store_ = std::move(std::get<std::unique_ptr<CountStore>>(opened));
        server_ = std::make_unique<ReactionServer>(*store_, admission_, limits);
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
    TempDir ownDir_;
    const TempDir* dir_;
    std::unique_ptr<CountStore> store_;
    VoteAdmission admission_{VoteAdmission::Caps{}};
    std::unique_ptr<ReactionServer> server_;
    std::thread thread_;
};

} // namespace reactions::test
