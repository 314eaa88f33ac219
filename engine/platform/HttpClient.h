// HTTP POST client on libcurl. One worker thread sends the requests in the order
// they were handed over; each completion runs on the main thread (MainQueue).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct HttpResponse {
    // The transfer completed (any status); false for refused connections,
    // timeouts, bad addresses and a client shut down before sending.
    bool succeeded = false;
    long status = 0;
    // At most MAX_BODY_BYTES + 1 bytes: a longer body is cut there, so a caller
    // seeing more than MAX_BODY_BYTES knows the answer was too large.
    std::string body;
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    static constexpr std::size_t MAX_BODY_BYTES = 1024 * 1024;
    static constexpr double CONNECT_TIMEOUT_SECONDS = 10;
    static constexpr double TOTAL_TIMEOUT_SECONDS = 30;

    static HttpClient& instance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a POST. `done` may be empty; wrap it with weakCallback so that it is
    // dropped when its owner is gone. After shutdown() requests are refused and
    // complete (on the main thread) as failed.
    void post(HttpRequest request, Completion done);

    // No request queued or in flight (completions may still wait on the main queue).
    bool idle() const;
    // Blocks in real time until idle or maxSeconds passed; returns idle().
    bool waitUntilIdle(double maxSeconds);

    // Tests shorten the timeouts; the defaults are the constants above.
    void setTimeouts(double connectSeconds, double totalSeconds);

    // Drops queued requests, aborts the one in flight and joins the worker.
    // post() works again afterwards only after restart().
    void shutdown();
    void restart();

private:
    struct Job {
        HttpRequest request;
        Completion done;
    };

    static void prepareCurl();
    void run();
    HttpResponse send(const HttpRequest& request);
    void complete(Job job, HttpResponse response);
    static int onProgress(void* client, long long, long long, long long, long long);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* out);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idleChanged_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    bool stopped_ = false;
    double connectTimeout_ = CONNECT_TIMEOUT_SECONDS;
    double totalTimeout_ = TOTAL_TIMEOUT_SECONDS;
    std::thread worker_;
};

} // namespace engine
