// fork/exec with pipes; the reads poll with a deadline.
#include "tests/e2e/VelmoraProcess.h"

#include "tests/e2e/IsolatedEnvironment.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the app as a child whose output is read line by line against a deadline. The constructor
// forks and connects the pipes, readLine moves bytes from the output pipe through buffer_ into
// lines_, and finish closes the input, drains what is left and reaps the child; runVelmora strings
// these together for one script. The time left is clamped to 0 here because poll takes a negative
// timeout as waiting without end.
int millisLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

VelmoraProcess::VelmoraProcess(const std::vector<std::string>& args) {
    static std::atomic<int> counter{0};
    errorPath_ =
        (std::filesystem::temp_directory_path() /
         ("velmora-e2e-stderr-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
            .string();
    int inPipe[2];
    int outPipe[2];
    if (::pipe(inPipe) != 0 || ::pipe(outPipe) != 0) {
        std::abort();
    }
    // A test that stops reading must not kill the test runner with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> env = isolatedEnvironment();
    std::vector<char*> envp = environmentArray(env);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(inPipe[0], 0);
        ::dup2(outPipe[1], 1);
        int err = ::open(errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        ::close(inPipe[0]);
        ::close(inPipe[1]);
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        // A cross-built binary runs through the emulator the tests run under:
        // VELMORA_LAUNCHER is its command line, words apart, empty natively.
        std::vector<std::string> all;
        std::istringstream launcher(VELMORA_LAUNCHER);
        for (std::string word; launcher >> word;) {
            all.push_back(word);
        }
        all.push_back(VELMORA_BINARY);
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
}

VelmoraProcess::~VelmoraProcess() {
    closeInput();
    if (out_ >= 0) {
        ::close(out_);
    }
    // Skipped once finish has reaped the child. The test also matters because kill treats 0 and -1
    // as whole groups of processes.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // errorText has to be read before this point.
    std::filesystem::remove(errorPath_);
}

void VelmoraProcess::send(const std::string& line) {
    std::string text = line + "\n";
    const char* data = text.data();
    std::size_t left = text.size();
    // A pipe may take only part of the text, so the loop goes on from where the last write
    // stopped. A failed write, as when the child is gone, drops the rest quietly.
    while (left > 0 && in_ >= 0) {
        ssize_t written = ::write(in_, data, left);
        if (written <= 0) {
            return;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void VelmoraProcess::terminate() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
    }
}

void VelmoraProcess::closeInput() {
    if (in_ >= 0) {
        ::close(in_);
        // Marks the input closed, so send becomes a no-op and a second call cannot close a
        // descriptor number that has since been reused.
        in_ = -1;
    }
}

std::optional<std::string> VelmoraProcess::readLine(double timeoutSeconds) {
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(timeoutSeconds));
    // Buffered lines are served before end of file or the deadline is looked at. If one read
    // brings "a\nb\nc", this call returns "a" and the next "b" without polling, while "c" waits
    // for its newline.
    while (true) {
        if (std::size_t newline = buffer_.find('\n'); newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            lines_.push_back(line);
            return line;
        }
        if (eof_) {
            return std::nullopt;
        }
        pollfd fd{out_, POLLIN, 0};
        if (::poll(&fd, 1, millisLeft(deadline)) <= 0) {
            return std::nullopt;
        }
        char chunk[65536];
        ssize_t got = ::read(out_, chunk, sizeof chunk);
        if (got <= 0) {
            eof_ = true;
        } else {
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }
}

int VelmoraProcess::finish(double timeoutSeconds) {
    closeInput();
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(timeoutSeconds));
    // One deadline covers the whole drain: if 20 of 60 seconds are used, the next read gets at
    // most 40. readLine returns nullopt both at the end and on a timeout; eof_ tells them apart
    // below.
    while (readLine(millisLeft(deadline) / 1000.0)) {
    }
    // The output ends when the app exits; past the deadline it is stuck.
    if (!eof_) {
        ::kill(pid_, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The id may be reused after the wait, so terminate and the destructor must no longer signal
    // it.
    pid_ = -1;
    return eof_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string VelmoraProcess::errorText() const {
    std::ifstream in(errorPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

RunResult runVelmora(std::vector<std::string> args, const std::string& script,
                     const std::string& scriptPath) {
    {
        // The inner scope closes the file, so the script is fully written before the child opens
        // it.
        std::ofstream out(scriptPath);
        out << script;
    }
    args.push_back("--script");
    args.push_back(scriptPath);
    VelmoraProcess process(args);
    RunResult result;
    // Comes first, since it fills the lines and waits for the child to end, after which the error
    // file is complete.
    result.exitCode = process.finish();
    result.lines = process.lines();
    result.errorText = process.errorText();
    return result;
}
