// The real velmora-reactions started on a free loopback port (its one line names
// the port) and a raw TCP client for the tests that must send bytes no HTTP library
// would: broken framing, pipelines, trickles and floods.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace reactions::test {

class ServiceProcess {
public:
    // Extra flags follow --listen, --db and --rate-limit 0 (a later flag wins). A file
    // size limit (bytes, 0 for none) makes writes past it fail as on a full disk; a
    // descriptor limit (0 for none) is both the soft and the hard one.
    explicit ServiceProcess(const std::string& db, std::vector<std::string> flags = {},
                            long fileSizeLimit = 0, long descriptorLimit = 0) {
        std::vector<std::string> args = {
            VELMORA_REACTIONS_BINARY, "--listen", "127.0.0.1:0", "--db", db, "--rate-limit", "0"};
        args.insert(args.end(), flags.begin(), flags.end());
        int out[2];
        int err[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(err), 0);
        pid_ = fork();
        if (pid_ == 0) {
            if (fileSizeLimit > 0) {
                rlimit limit{static_cast<rlim_t>(fileSizeLimit),
                             static_cast<rlim_t>(fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
                // A write past the limit then fails with EFBIG instead of a signal.
                std::signal(SIGXFSZ, SIG_IGN);
            }
            if (descriptorLimit > 0) {
                rlimit limit{static_cast<rlim_t>(descriptorLimit),
                             static_cast<rlim_t>(descriptorLimit)};
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            for (int fd : {out[0], out[1], err[0], err[1]}) {
                close(fd);
            }
            std::vector<char*> argv;
            for (auto& arg : args) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        FILE* stream = fdopen(out[0], "r");
        char line[256] = {};
        if (std::fgets(line, sizeof line, stream)) {
            std::string text = line;
            port_ = std::atoi(text.substr(text.rfind(':') + 1).c_str());
        }
        std::fclose(stream);
        // Whatever it said on stderr before it exited or started.
        if (port_ == 0) {
            char buffer[512];
            ssize_t got;
            while ((got = read(err[0], buffer, sizeof buffer)) > 0) {
                errors_.append(buffer, static_cast<std::size_t>(got));
            }
        }
        close(err[0]);
    }
    ~ServiceProcess() { kill9(); }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    void kill9() { stop(SIGKILL); }
    // The exit status after SIGTERM (or after exiting on its own).
    int stop(int signal = SIGTERM) {
        int status = -1;
        if (pid_ > 0) {
            kill(pid_, signal);
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        return status;
    }
    int exitCode() {
        int status = -1;
        if (pid_ > 0) {
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int port() const { return port_; }
    const std::string& errors() const { return errors_; }
    // Resident memory in KiB, from /proc.
    long residentKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        while (status >> key) {
            if (key == "VmRSS:") {
                long kib = 0;
                status >> kib;
                return kib;
            }
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string errors_;
};

struct RawResponse {
    int status = 0;
    std::string body;
};

// One connection, optionally from another loopback address (127.0.0.2 and so on are
// all the machine's own), so per-address limits can be tried from one process.
class RawConnection {
public:
    explicit RawConnection(int port, const char* source = nullptr) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (source) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, source, &local.sin_addr);
            EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }
    // Reads until `count` whole responses are in, the peer closes, or `timeout` passes.
    std::vector<RawResponse> read(std::size_t count,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        auto end = std::chrono::steady_clock::now() + timeout;
        std::vector<RawResponse> responses;
        while (!closed_ && (responses = parse()).size() < count) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !fill(left)) {
                break;
            }
        }
        return parse();
    }
    // True when the peer has closed (or reset) the connection within `timeout`;
    // whatever arrives before is kept for read().
    bool closedWithin(std::chrono::milliseconds timeout) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (!closed_) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !fill(left)) {
                break;
            }
        }
        return closed_;
    }
    const std::string& received() const { return in_; }

private:
    // False on timeout.
    bool fill(std::chrono::milliseconds timeout) {
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) {
            return false;
        }
        char buffer[16384];
        ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            closed_ = true;
        } else {
            in_.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }
    std::vector<RawResponse> parse() const {
        std::vector<RawResponse> responses;
        std::size_t at = 0;
        for (;;) {
            auto headEnd = in_.find("\r\n\r\n", at);
            if (in_.compare(at, 9, "HTTP/1.1 ") != 0 || headEnd == std::string::npos) {
                return responses;
            }
            std::string head = in_.substr(at, headEnd - at);
            auto length = head.find("Content-Length: ");
            std::size_t size =
                length == std::string::npos ? 0 : std::stoul(head.substr(length + 16));
            if (in_.size() < headEnd + 4 + size) {
                return responses;
            }
            responses.push_back({std::atoi(head.c_str() + 9), in_.substr(headEnd + 4, size)});
            at = headEnd + 4 + size;
        }
    }

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string in_;
};

inline std::string post(const std::string& path, const std::string& body,
                        const std::string& extra = "") {
    return "POST " + path + " HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n" + extra +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline std::string vote(const std::string& story, long line, int emoji) {
    return "{\"story\":\"" + story + "\",\"lineValue\":" + std::to_string(line) +
           ",\"emoji\":" + std::to_string(emoji) + "}";
}

// One request on a fresh connection; status 0 when nothing came back.
inline RawResponse roundTrip(int port, const std::string& request) {
    RawConnection connection(port);
    connection.send(request);
    auto responses = connection.read(1);
    return responses.empty() ? RawResponse{} : responses.front();
}

inline std::string current(int port, const std::string& story) {
    return roundTrip(port, post("/current", "{\"story\":\"" + story + "\"}")).body;
}

} // namespace reactions::test
