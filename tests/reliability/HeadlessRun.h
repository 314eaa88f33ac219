// Runs the velmora executable headless on a data folder with a script, for the
// tests that must go through the whole app; blocks until it ends.
#pragma once

#include "ReliabilitySupport.h"
#include "tests/e2e/IsolatedEnvironment.h"

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace reliability {

struct HeadlessResult {
    int exitCode = -1; // -1 when it died of a signal
    int signal = 0;
    std::string output; // standard error and standard output
};

inline HeadlessResult runHeadless(const std::filesystem::path& data, const std::string& script,
                                  std::vector<std::string> extra = {}) {
    std::filesystem::path scriptFile = data.parent_path() / (data.filename().string() + ".script");
    std::filesystem::path outputFile = data.parent_path() / (data.filename().string() + ".out");
    writeFile(scriptFile, script);
    std::vector<std::string> args = {VELMORA_BINARY, "--headless", "--data",
                                     data.string(),  "--script",   scriptFile.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<std::string> env = isolatedEnvironment();
    std::vector<char*> envp = environmentArray(env);
    pid_t child = ::fork();
    if (child == 0) {
        // Relative paths the app might write land beside the data folder, where
        // a test looking at the tree around it sees them.
        if (::chdir(data.parent_path().c_str()) != 0) {
            ::_exit(126);
        }
        int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    HeadlessResult result;
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.output = readFile(outputFile);
    std::filesystem::remove(scriptFile);
    std::filesystem::remove(outputFile);
    return result;
}

} // namespace reliability
