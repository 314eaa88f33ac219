// The command line through CLI11: options take their value from the next
// argument or after "="; the values' own forms are checked here.
#include "app/Options.h"

#include "engine/platform/XdgPaths.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The whole text must be the number: "12px" stops at the "p" and fails. from_chars takes a minus
// sign but no plus sign and no leading space, and reports a value outside int's range through ec.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// The end pointer must reach the end of the text, so "2x" fails. isfinite refuses "inf", "nan" and
// values too large for a float. The result is written even when the answer is false, so callers
// must not use it then.
bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// Splits at the first "x": "720x1280" gives 720 and 1280, while "720x12x3" leaves "12x3", which
// parseInt refuses. The size is written only once both sides have passed, so a bad text keeps the
// default.
bool parseFrame(const std::string& text, engine::Size& out) {
    std::size_t x = text.find('x');
    int w = 0;
    int h = 0;
    if (x == std::string::npos || !parseInt(text.substr(0, x), w) ||
        !parseInt(text.substr(x + 1), h)) {
        return false;
    }
    // The renderer allocates w x h pixels: keep it to sizes a screen can have.
    constexpr int MAX_SIDE = 8192;
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) {
        return false;
    }
    out = engine::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// Checks the form only: two ASCII letters in either case. The ranges are spelled out so the answer
// does not depend on the locale, and the caller keeps the letters as typed.
bool isCountryCode(const std::string& text) {
    if (text.size() != 2) {
        return false;
    }
    for (char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::variant<Options, OptionsError> parseOptions(const std::vector<std::string>& args) {
    Options options;
    std::string frame, platform, country, scale;
    CLI::App app("velmora", "velmora");
    // --help and --version are answered by the caller, with our own usage text.
    app.set_help_flag();
    app.allow_windows_style_options(false);
    auto flag = [&](const char* name, bool& target) {
        // "--headless=yes" is refused: a flag takes no value.
        app.add_flag(name, target)->disable_flag_override();
    };
    auto text = [&](const char* name, std::string& target) {
        return app.add_option(name, target)
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    };
    const CLI::Validator nonEmpty(
        [](std::string& value) { return value.empty() ? std::string("needs a value") : ""; }, "");
    flag("--headless", options.headless);
    flag("-h,--help", options.help);
    flag("--version", options.version);
    flag("--consent", options.consent);
    flag("--watch", options.watch);
    flag("--reduced-motion", options.reducedMotion);
    app.add_option("--content", options.contentDirs)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(nonEmpty);
    text("--data", options.dataDir)->check(nonEmpty);
    text("--script", options.script)->check(nonEmpty);
    text("--log", options.logFile)->check(nonEmpty);
    text("--story", options.story)->check(nonEmpty);
    text("--frame", frame);
    text("--host-platform", platform);
    text("--host-country", country);
    text("--window-scale", scale);
    // A "vl://" address anywhere on the line is the deep link (the desktop's URL
    // handler passes it alone); any other bare word, like an unknown option, is
    // refused after the parse, so the message names the first one.
    std::vector<std::string> words;
    app.add_option("link", words);
    app.allow_extras();

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return OptionsError{error.what()};
    }
    std::vector<std::string> unknown = app.remaining();
    for (const std::string& word : words) {
        if (word.rfind("vl://", 0) == 0) {
            options.deepLink = word;
        } else {
            unknown.push_back(word);
        }
    }

    auto bad = [](const char* name, const std::string& v, const char* what) {
        return OptionsError{std::string(name) + ": \"" + v + "\" is not " + what};
    };
    if (app.count("--frame") && !parseFrame(frame, options.frameSize)) {
        return bad("--frame", frame, "a frame size WxH of 1 to 8192 pixels a side");
    }
    if (app.count("--host-platform")) {
        int code = 0;
        if (!parseInt(platform, code)) {
            return bad("--host-platform", platform, "an integer");
        }
        options.hostPlatform = code;
    }
    if (app.count("--host-country")) {
        if (!isCountryCode(country)) {
            return bad("--host-country", country, "a two-letter country code");
        }
        options.hostCountry = country;
    }
    if (app.count("--window-scale") && (!parseFloat(scale, options.windowScale) ||
                                        options.windowScale <= 0 || options.windowScale > 16)) {
        return bad("--window-scale", scale, "a scale above 0 and at most 16");
    }
    if (!unknown.empty()) {
        return OptionsError{"unknown option " + unknown.front()};
    }
    if (!options.script.empty() && !options.headless) {
        return OptionsError{"--script needs --headless"};
    }
    return options;
}

std::string usageText() {
    return "usage: velmora [options] [vl://LINK]\n"
           "  --content DIR         a content folder; repeat for several (default: the packaged "
           "content)\n"
           "  --data DIR            the writable folder (default: $XDG_DATA_HOME/velmora, else "
           "~/.local/share/velmora)\n"
           "  --frame WxH           frame size in pixels (default 720x1280)\n"
           "  --headless            no window, no sound device, virtual time\n"
           "  --script FILE         headless commands to run; - reads standard input\n"
           "  --log FILE            append one JSON line per outward effect\n"
           "  --story ID            open that story once start-up has begun\n"
           "  --consent             the host asks for the consent prompt at start\n"
           "  --watch               reload the open story when its .story source or files "
           "change, keeping the place\n"
           "  --reduced-motion      slides and fades happen at once\n"
           "  vl://...              a deep link, handled once start-up has begun\n"
           "  --host-platform N     the host's platform code\n"
           "  --host-country CC     the host's country code\n"
           "  --window-scale F      desktop window size = frame size x F (default: fit the "
           "screen)\n"
           "  --help, --version\n"
           "The headless script's commands, coordinates (800 design units wide, y from the\n"
           "bottom), dump and log, with a script that reads a story to both endings:\n"
           "docs/headless.md in the source tree, and man velmora.\n";
}

std::string defaultDataDir() {
    // An empty home is passed on as it is, so prepareEnvironment can report it. Appending to it
    // would give "/velmora", a folder at the root.
    std::string home = engine::xdg::dataHome();
    return home.empty() ? home : home + "/velmora";
}
