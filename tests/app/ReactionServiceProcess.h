// The real velmora-reactions for the reader's tests: started on a free loopback
// port with a database in a fresh temporary folder, stopped with the object.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef VELMORA_REACTIONS_BINARY
#define VELMORA_REACTIONS_BINARY "velmora-reactions"
#endif

class ReactionServiceProcess {
public:
    ReactionServiceProcess() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-reactclient-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            dir_ = pattern;
        }
        std::string db = (dir_ / "reactions.sqlite3").string();
        int out[2];
        if (pipe(out) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            // Every test's traffic comes from one address: no rate limit.
            execl(VELMORA_REACTIONS_BINARY, VELMORA_REACTIONS_BINARY, "--listen", "127.0.0.1:0",
                  "--db", db.c_str(), "--rate-limit", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // Its one line names the port: "velmora-reactions listening on HOST:PORT".
        std::string line;
        pollfd ready{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&ready, 1, 10000) > 0) {
            char buffer[128];
            ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            line.append(buffer, static_cast<std::size_t>(got));
        }
        close(out[0]);
        std::size_t colon = line.rfind(':');
        port_ = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
        EXPECT_GT(port_, 0) << "velmora-reactions did not start: " << line;
    }
    ~ReactionServiceProcess() {
        stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ReactionServiceProcess(const ReactionServiceProcess&) = delete;
    ReactionServiceProcess& operator=(const ReactionServiceProcess&) = delete;

    // Afterwards the port refuses connections, as a service that is down does.
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};
