#include "engine/platform/HttpClient.h"

#include "engine/base/Json.h"
#include "engine/base/MainQueue.h"
#include "engine/platform/CurlLibrary.h"
#include "engine/platform/EffectsLog.h"

#include <chrono>
#include <cstdlib>
#include <memory>

namespace engine {

namespace {

// Handles exist only once the library is open.
struct CurlEasyDeleter {
    void operator()(CURL* handle) const { openCurl()->curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { openCurl()->curl_slist_free_all(list); }
};

long milliseconds(double seconds) {
    return static_cast<long>(seconds * 1000.0);
}

void logRequest(const HttpRequest& request) {
    JsonObjectWriter headers;
    for (const auto& [name, value] : request.headers) {
        headers.addString(name, value);
    }
    JsonObjectWriter line;
    line.addString("method", "POST")
        .addString("url", request.url)
        .addRaw("headers", headers.object())
        .addString("body", request.body);
    EffectsLog::instance().record("http", line.members());
}

void logCompletion(const std::string& url, const HttpResponse& response) {
    JsonObjectWriter line;
    line.addString("url", url)
        .addInt("status", response.status)
        .addBool("succeeded", response.succeeded);
    EffectsLog::instance().record("http", line.members());
}

} // namespace

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    // The worker posts to the main queue until it is joined; constructing the
    // queue first makes it outlive a client destroyed at exit.
    MainQueue::instance();
}

HttpClient::~HttpClient() {
    shutdown();
}

// Loads curl and runs its global set-up on the calling (main) thread, once,
// before the worker exists. That set-up registers its TLS library's exit
// handlers, which run before those registered earlier (this client's
// destructor among them); a handler registered right after them stops the
// worker first, so no request or set-up is ever running when TLS is torn down.
void HttpClient::prepareCurl() {
    static const bool prepared = [] {
        if (!openCurl()) {
            return false;
        }
        std::atexit([] { HttpClient::instance().shutdown(); });
        return true;
    }();
    (void)prepared;
}

void HttpClient::post(HttpRequest request, Completion done) {
    logRequest(request);
    Job job{std::move(request), std::move(done)};
    prepareCurl();
    {
        std::lock_guard lock(mutex_);
        if (!stopped_ && !stopping_) {
            if (!worker_.joinable()) {
                worker_ = std::thread([this] { run(); });
            }
            queue_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    complete(std::move(job), HttpResponse{});
}

bool HttpClient::idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && !busy_;
}

bool HttpClient::waitUntilIdle(double maxSeconds) {
    std::unique_lock lock(mutex_);
    return idleChanged_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                 [this] { return queue_.empty() && !busy_; });
}

void HttpClient::setTimeouts(double connectSeconds, double totalSeconds) {
    std::lock_guard lock(mutex_);
    connectTimeout_ = connectSeconds;
    totalTimeout_ = totalSeconds;
}

void HttpClient::shutdown() {
    std::thread worker;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        stopped_ = true;
        queue_.clear();
        worker.swap(worker_);
    }
    wake_.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
    std::lock_guard lock(mutex_);
    stopping_ = false;
    busy_ = false;
    idleChanged_.notify_all();
}

void HttpClient::restart() {
    std::lock_guard lock(mutex_);
    stopped_ = false;
}

void HttpClient::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        HttpResponse response = send(job.request);
        // Post before clearing busy_, so that a waiter woken by idle finds the
        // completion already on the main queue.
        complete(std::move(job), std::move(response));
        std::lock_guard lock(mutex_);
        busy_ = false;
        if (queue_.empty()) {
            idleChanged_.notify_all();
        }
    }
}

HttpResponse HttpClient::send(const HttpRequest& request) {
    HttpResponse response;
    // Opened by post() before the worker started; null when it cannot be.
    const CurlLibrary* library = openCurl();
    if (!library) {
        return response;
    }
    std::unique_ptr<CURL, CurlEasyDeleter> curl(library->curl_easy_init());
    if (!curl) {
        return response;
    }
    std::unique_ptr<curl_slist, CurlListDeleter> headers;
    for (const auto& [name, value] : request.headers) {
        curl_slist* grown =
            library->curl_slist_append(headers.get(), (name + ": " + value).c_str());
        if (!grown) {
            return response;
        }
        (void)headers.release();
        headers.reset(grown);
    }
    double connectTimeout = 0;
    double totalTimeout = 0;
    {
        std::lock_guard lock(mutex_);
        connectTimeout = connectTimeout_;
        totalTimeout = totalTimeout_;
    }
    CURL* handle = curl.get();
    library->curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    // The addresses come from settings and remote parameters: never let them
    // reach file://, smtp:// or other protocols, nor redirect there.
    library->curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    library->curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    library->curl_easy_setopt(handle, CURLOPT_POST, 1L);
    library->curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                              static_cast<curl_off_t>(request.body.size()));
    library->curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    library->curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    library->curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(connectTimeout));
    library->curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, milliseconds(totalTimeout));
    // Signals would hit whatever thread the process has; timeouts work without them.
    library->curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    library->curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &HttpClient::onBody);
    library->curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response.body);
    library->curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &HttpClient::onProgress);
    library->curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    library->curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    CURLcode result = library->curl_easy_perform(handle);
    library->curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    bool cutAtCap = result == CURLE_WRITE_ERROR && response.body.size() > MAX_BODY_BYTES;
    response.succeeded = result == CURLE_OK || cutAtCap;
    return response;
}

void HttpClient::complete(Job job, HttpResponse response) {
    // Logged on the main thread, where the log's virtual clock lives, and whether
    // or not the owner of `done` is still there.
    MainQueue::instance().post([url = std::move(job.request.url), done = std::move(job.done),
                                response = std::move(response)] {
        logCompletion(url, response);
        if (done) {
            done(response);
        }
    });
}

int HttpClient::onProgress(void* client, long long, long long, long long, long long) {
    auto* self = static_cast<HttpClient*>(client);
    std::lock_guard lock(self->mutex_);
    return self->stopping_ ? 1 : 0;
}

std::size_t HttpClient::onBody(char* data, std::size_t size, std::size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    std::size_t bytes = size * count;
    std::size_t room = MAX_BODY_BYTES + 1 - body->size();
    if (bytes > room) {
        body->append(data, room);
        return 0; // aborts the transfer: the rest would only be thrown away
    }
    body->append(data, bytes);
    return bytes;
}

} // namespace engine
