// Runs a program as a child of the benchmark, its standard output and error sent
// to /dev/null, and reports how long it ran and how much memory it peaked at;
// or with its standard output read, also when its first line arrived.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

struct ChildRun {
    bool started = false;
    // Exited by itself with status 0.
    bool succeeded = false;
    // From the spawn to the end of the wait.
    double seconds = 0;
    // The peak resident set as the kernel counts it (wait4's ru_maxrss).
    long peakKiB = -1;
    // From the spawn to the end of the first line on standard output, when it
    // was read (negative when none came).
    double firstLineSeconds = -1;
};

inline ChildRun runChild(std::vector<std::string> args, bool readOutput = false) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int output[2] = {-1, -1};
    if (readOutput && ::pipe(output) == 0) {
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        posix_spawn_file_actions_addclose(&actions, output[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    auto begin = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        run.started = true;
        if (output[0] >= 0) {
            ::close(output[1]);
            output[1] = -1;
            char byte = 0;
            while (::read(output[0], &byte, 1) == 1) {
                if (byte == '\n') {
                    run.firstLineSeconds =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin)
                            .count();
                    break;
                }
            }
            // The rest is read and dropped, so that the child never blocks on a
            // full pipe.
            char rest[4096];
            while (::read(output[0], rest, sizeof rest) > 0) {
            }
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.peakKiB = usage.ru_maxrss;
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    posix_spawn_file_actions_destroy(&actions);
    for (int end : output) {
        if (end >= 0) {
            ::close(end);
        }
    }
    return run;
}
