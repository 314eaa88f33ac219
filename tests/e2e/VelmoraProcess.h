// The velmora binary as a child process for end-to-end tests: arguments as
// given (no shell), standard input and output through pipes, standard error to
// a file, and a bounded wait for every line so a stuck app fails the test
// instead of hanging it.
#pragma once

#include <optional>
#include <string>
#include <vector>

class VelmoraProcess {
public:
    // Starts VELMORA_BINARY with these arguments.
    explicit VelmoraProcess(const std::vector<std::string>& args);
    ~VelmoraProcess();
    VelmoraProcess(const VelmoraProcess&) = delete;
    VelmoraProcess& operator=(const VelmoraProcess&) = delete;

    void send(const std::string& line);
    // SIGTERM, as a desktop session ending the app does.
    void terminate();
    void closeInput();
    // The next line of standard output, nullopt at its end or after the timeout.
    std::optional<std::string> readLine(double timeoutSeconds = 20);
    // Closes the input, reads the rest of the output and returns the exit code
    // (-1 when killed by a signal or not ended within the timeout).
    int finish(double timeoutSeconds = 60);

    const std::vector<std::string>& lines() const { return lines_; }
    std::string errorText() const;

private:
    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::string errorPath_;
    std::vector<std::string> lines_;
    bool eof_ = false;
};

// One whole run: writes the script to scriptPath, runs it with --script and
// collects the output.
struct RunResult {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string errorText;
};
RunResult runVelmora(std::vector<std::string> args, const std::string& script,
                     const std::string& scriptPath);
