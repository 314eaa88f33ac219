// velmora: the desktop window, or with --headless the scripted driver on a
// virtual clock. Exit codes: 0 normal end, 2 bad option or script line, 1 other.
#include "app/AppEnvironment.h"
#include "app/AppIdentity.h"
#include "app/Options.h"
#include "app/ScriptCommand.h"
#include "app/ScriptRunner.h"
#include "app/VelmoraApplication.h"
#include "engine/base/Log.h"
#include "engine/frontends/HeadlessFrontend.h"
#include "engine/platform/FileWorker.h"
#include "engine/scene/Director.h"
#include "src/core/AccessibilityHost.h"
#if VELMORA_WITH_SDL
#include "engine/frontends/SdlFrontend.h"
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Turns the command line into a single run and its exit code. Options, content folders and a
// script file are all checked before the environment is prepared, so a usage error there starts
// nothing. A headless run then feeds commands from the file or standard input through step, which
// launches the app when needed and answers with an empty optional to carry on or an exit code to
// stop. Running out of commands leads to endOfScript, while a window run leaves the loop to the
// SDL front end.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILURE_OTHER = 1;
constexpr int EXIT_USAGE = 2;
constexpr const char* VERSION = "velmora 0.1.0";

int usageError(const std::string& message) {
    std::fprintf(stderr, "velmora: %s\n", message.c_str());
    return EXIT_USAGE;
}

int scriptError(const ScriptError& error) {
    std::fprintf(stderr, "velmora: script line %d: %s\n", error.line, error.message.c_str());
    return EXIT_USAGE;
}

// The whole file, checked before anything runs.
std::variant<std::vector<ScriptCommand>, ScriptError> loadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return ScriptError{0, "cannot read the script " + path};
    }
    std::vector<ScriptCommand> commands;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        ParsedLine parsed = parseScriptLine(text, line);
        if (auto* error = std::get_if<ScriptError>(&parsed)) {
            return *error;
        }
        if (const auto& command = std::get<std::optional<ScriptCommand>>(parsed)) {
            commands.push_back(*command);
        }
    }
    return commands;
}

// Runs one command, launching first when it is the first that is not a
// pre-launch `set`. Returns an exit code once the run is over.
std::optional<int> step(ScriptRunner& runner, const ScriptCommand& command) {
    if (!runner.launched()) {
        if (command.kind == ScriptCommand::Kind::Set) {
            // The launch stays pending, so start-up finds this value already in the settings
            // store. After the launch, a `set` goes through runner.run like other commands.
            applySetting(command);
            return std::nullopt;
        }
        if (!runner.launch()) {
            std::fprintf(stderr, "velmora: start-up failed\n");
            runner.finish();
            return EXIT_FAILURE_OTHER;
        }
    }
    switch (runner.run(command)) {
    case ScriptRunner::Outcome::Continue:
        return std::nullopt;
    case ScriptRunner::Outcome::Ended:
        // The runner has already run the ending in this case, so calling finish here would run it
        // a second time; the Failed case leaves it to the caller.
        return EXIT_OK;
    case ScriptRunner::Outcome::Failed:
        runner.finish();
        return EXIT_FAILURE_OTHER;
    }
    // Each outcome returns inside the switch; this covers only a value outside the enum.
    return std::nullopt;
}

// The end of the script counts as quit; a script of settings alone still launches.
int endOfScript(ScriptRunner& runner) {
    // The launch is attempted only if no command has caused one yet, and a failed one still goes
    // through finish.
    if (!runner.launched() && !runner.launch()) {
        std::fprintf(stderr, "velmora: start-up failed\n");
        runner.finish();
        return EXIT_FAILURE_OTHER;
    }
    runner.finish();
    return EXIT_OK;
}

int runScriptFile(ScriptRunner& runner, const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& command : commands) {
        // Tests whether a code is present, not what it is: `quit` yields 0, which still stops the
        // loop.
        if (std::optional<int> code = step(runner, command)) {
            return *code;
        }
    }
    return endOfScript(runner);
}

// Line by line as they arrive; a bad line ends the run there, keeping what the
// earlier lines did.
int runScriptStdin(ScriptRunner& runner) {
    std::string text;
    for (int line = 1; std::getline(std::cin, text); ++line) {
        ParsedLine parsed = parseScriptLine(text, line);
        if (auto* error = std::get_if<ScriptError>(&parsed)) {
            // When only settings have been read so far, no app is running yet and there is no
            // ending to run.
            if (runner.launched()) {
                runner.finish();
            }
            return scriptError(*error);
        }
        if (const auto& command = std::get<std::optional<ScriptCommand>>(parsed)) {
            if (std::optional<int> code = step(runner, *command)) {
                return *code;
            }
        }
    }
    return endOfScript(runner);
}

int runHeadless(const Options& options, const std::vector<ScriptCommand>& commands) {
    engine::FrontendConfig config;
    config.frameSize = options.frameSize;
    engine::HeadlessFrontend frontend(config);
    // The app is created after the front end and its fields are filled in before any launch,
    // because applicationDidFinishLaunching reads them.
    auto app = std::make_unique<VelmoraApplication>(options.story);
    app->deepLink = options.deepLink;
    app->promptConsentAtStart = options.consent;
    app->watchStories = options.watch;
    ScriptRunner runner(frontend, *app);
    int code = EXIT_OK;
    if (options.script.empty()) {
        if (!runner.launch()) {
            std::fprintf(stderr, "velmora: start-up failed\n");
            code = EXIT_FAILURE_OTHER;
        } else {
            // With no script to say when to stop, the run lasts a fixed number of frames and then
            // ends normally.
            frontend.stepFrames(engine::HeadlessFrontend::DEFAULT_RUN_FRAMES);
        }
        runner.finish();
    } else if (options.script == "-") {
        // `commands` is empty in this mode: main leaves "-" unloaded, and lines are parsed as they
        // are read.
        code = runScriptStdin(runner);
    } else {
        code = runScriptFile(runner, commands);
    }
    // Destroys the app while the front end still exists. The runner's reference to it dangles from
    // here on, so the runner must not be used below.
    app.reset();
    return code;
}

int runWindow(const Options& options) {
#if !VELMORA_WITH_SDL
    (void)options;
    std::fprintf(stderr, "velmora: built without SDL, no window: run it with --headless\n");
    return EXIT_FAILURE_OTHER;
#else
    engine::FrontendConfig config;
    config.frameSize = options.frameSize;
    config.windowScale = options.windowScale;
    engine::SdlFrontend frontend(config);
    frontend.setIdentity(appId(), appIconPng());
    auto app = std::make_unique<VelmoraApplication>(options.story);
    app->deepLink = options.deepLink;
    app->promptConsentAtStart = options.consent;
    app->watchStories = options.watch;
    // The front end's return value becomes the exit code of the process.
    int code = frontend.run(*app);
    app.reset();
    return code;
#endif
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = parseOptions(args);
    if (auto* error = std::get_if<OptionsError>(&parsed)) {
        return usageError(error->message + " (see --help)");
    }
    const Options& options = std::get<Options>(parsed);
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return EXIT_OK;
    }
    if (options.version) {
        std::puts(VERSION);
        return EXIT_OK;
    }

    for (const std::string& dir : options.contentDirs) {
        if (!std::filesystem::is_directory(dir)) {
            return usageError("--content: " + dir + " is not a folder");
        }
    }
    std::vector<ScriptCommand> commands;
    if (!options.script.empty() && options.script != "-") {
        auto loaded = loadScript(options.script);
        if (auto* error = std::get_if<ScriptError>(&loaded)) {
            return error->line == 0 ? usageError(error->message) : scriptError(*error);
        }
        commands = std::move(std::get<std::vector<ScriptCommand>>(loaded));
    }

    if (std::optional<std::string> problem = prepareEnvironment(options)) {
        std::fprintf(stderr, "velmora: %s\n", problem->c_str());
        return EXIT_FAILURE_OTHER;
    }
    setReducedMotionOverride(options.reducedMotion);
    engine::logLine("main", "velmora starting");
    int code = options.headless ? runHeadless(options, commands) : runWindow(options);
    // The last scene leaves now, while every service its exit hooks use is still
    // there: left to the director's static at exit, it would meet file and text
    // services already destroyed, in an order no file chooses. What it saves on
    // leaving is written before the process ends.
    engine::Director::reset();
    engine::FileWorker::instance().drain();
    return code;
}
