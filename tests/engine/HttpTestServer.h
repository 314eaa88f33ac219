// A real HTTP server on a free loopback port for the HTTP client's tests: it
// records what arrived and answers with the handlers a test installs.
#pragma once

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;
};

class HttpTestServer {
public:
    ~HttpTestServer() { stop(); }

    // Records each request before the handler answers it, so the record exists
    // by the time the client has its response.
    void post(const std::string& path, httplib::Server::Handler handler) {
        server_.Post(path, [this, handler = std::move(handler)](const httplib::Request& request,
                                                                httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                received_.push_back({request.method, request.path, request.body, request.headers});
            }
            handler(request, response);
        });
    }

    // Binds before the thread starts, so requests sent right away wait in the
    // listen backlog instead of being refused.
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is a no-op until the accept loop runs, so a quick test's stop
        // would otherwise leave the thread listening forever.
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    void stop() {
        server_.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<ReceivedRequest> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> received_;
};

// A loopback port that nothing listens on: bound once by the kernel's choice,
// then released.
inline int unusedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}
