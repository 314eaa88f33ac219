// A real HTTP server on a free loopback port for the HTTP client's tests: it
// records what arrived and answers with the handlers a test installs.
#pragma once

#include <httplib.h>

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
    HttpTestServer() {
        server_.set_pre_routing_handler(
            [this](const httplib::Request& request, httplib::Response&) {
                std::lock_guard lock(mutex_);
                received_.push_back({request.method, request.path, request.body, request.headers});
                return httplib::Server::HandlerResponse::Unhandled;
            });
    }
    ~HttpTestServer() { stop(); }

    httplib::Server& server() { return server_; }

    // Binds before the thread starts, so requests sent right away wait in the
    // listen backlog instead of being refused.
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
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
