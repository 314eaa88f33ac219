// The decoding workers start with the first ticket and are joined at exit;
// a picture is read through the file system and decoded by the PNG codec.
#include "engine/render/PictureDecoder.h"

#include "engine/base/MainQueue.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/PngCodec.h"
#include "engine/render/PngCodecDirect.h"

#include <sched.h>

#include <algorithm>

namespace engine {

struct PictureDecoder::Job {
    enum class State { Queued, Decoding, Done, Taken };
    std::string path;
    Arrival arrived;
    State state = State::Queued;
    std::optional<Image> image;
};

namespace {

std::optional<Image> decodeFile(const std::string& path) {
    auto bytes = FileSystem::instance().readBytes(path);
    return bytes ? decodePng(*bytes) : std::nullopt;
}

// Cores this process may run on (taskset and cgroups included), not the machine's.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

PictureDecoder& PictureDecoder::instance() {
    static PictureDecoder decoder;
    return decoder;
}

PictureDecoder::PictureDecoder() {
    // Arrivals are posted until the workers are joined; the queue and the file
    // system, made first, outlive the decoder at exit.
    MainQueue::instance();
    FileSystem::instance();
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void PictureDecoder::start() {
    int count = std::clamp(usableCores() - 1, 1, 4);
    for (int i = 0; i < count; ++i) {
        workers_.emplace_back([this] { loop(); });
    }
}

PictureDecoder::Ticket PictureDecoder::decode(std::string path, Arrival arrived) {
    auto job = std::make_shared<Job>();
    job->path = std::move(path);
    job->arrived = std::move(arrived);
    {
        std::lock_guard lock(mutex_);
        if (workers_.empty()) {
            start();
        }
        queue_.push_back(job);
    }
    queued_.notify_one();
    return job;
}

bool PictureDecoder::isReady(const Ticket& ticket) const {
    std::lock_guard lock(mutex_);
    return ticket->state == Job::State::Done;
}

std::optional<Image> PictureDecoder::take(const Ticket& ticket) {
    std::unique_lock lock(mutex_);
    if (ticket->state == Job::State::Queued) {
        // No worker has it yet: decoding here is quicker than waiting behind the
        // queue. The worker that later pops it skips it.
        ticket->state = Job::State::Decoding;
        lock.unlock();
        std::optional<Image> image = decodeFile(ticket->path);
        lock.lock();
        ticket->state = Job::State::Taken;
        return image;
    }
    finished_.wait(lock, [&] { return ticket->state != Job::State::Decoding; });
    ticket->state = Job::State::Taken;
    return std::exchange(ticket->image, std::nullopt);
}

void PictureDecoder::loop() {
    for (;;) {
        Ticket job;
        {
            std::unique_lock lock(mutex_);
            if (!stopping_ && queue_.empty()) {
                lock.unlock();
                png::releaseScratch();
                lock.lock();
            }
            queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
            if (job->state != Job::State::Queued) {
                continue; // taken by the main thread meanwhile
            }
            job->state = Job::State::Decoding;
        }
        std::optional<Image> image = decodeFile(job->path);
        {
            std::lock_guard lock(mutex_);
            job->image = std::move(image);
            job->state = Job::State::Done;
        }
        finished_.notify_all();
        if (job->arrived) {
            MainQueue::instance().post([arrived = std::move(job->arrived), job] { arrived(job); });
        }
    }
}

} // namespace engine
