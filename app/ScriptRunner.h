// Runs headless script commands against the headless front end: the pre-launch
// settings, the launch itself, then one command at a time.
#pragma once

#include "app/ScriptCommand.h"

#include <cstdio>
#include <string>

namespace engine {
class Application;
class HeadlessFrontend;
} // namespace engine

class ScriptRunner {
public:
    enum class Outcome { Continue, Ended, Failed };

    // Printed lines go to `out`, failures to standard error.
    ScriptRunner(engine::HeadlessFrontend& frontend, engine::Application& app,
                 std::FILE* out = stdout);

    // `set` lines before the first other command act as settings stored by an
    // earlier run: they are applied before launch. Launches on the first other
    // command; false when the launch failed.
    bool launched() const { return launched_; }
    bool launch();
    // Continue, Ended (quit, or the app ended itself; the ending has run) or
    // Failed (message on standard error; the caller ends the app).
    Outcome run(const ScriptCommand& command);
    // The normal ending, as `quit` or the end of the script.
    void finish();

private:
    void reportMissedTouch(const ScriptCommand& command, const char* name);
    void frames(int count);
    bool navigateWebView(const std::string& url);
    void print(const std::string& line);
    Outcome fail(const ScriptCommand& command, const std::string& message);

    engine::HeadlessFrontend& frontend_;
    engine::Application& app_;
    std::FILE* out_;
    bool launched_ = false;
};

// Applies a `set` command to the settings store, without a flush.
void applySetting(const ScriptCommand& command);
