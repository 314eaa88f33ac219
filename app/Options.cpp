// Options take their value from the next argument or after "=".
#include "app/Options.h"

#include "engine/platform/XdgPaths.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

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
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        auto flag = [&]() -> bool { return !inlineValue.has_value(); };
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        auto missing = [&] { return OptionsError{name + " needs a value"}; };
        auto bad = [&](const std::string& v, const char* what) {
            return OptionsError{name + ": \"" + v + "\" is not " + what};
        };

        std::string v;
        if (name.rfind("vl://", 0) == 0) {
            options.deepLink = name;
        } else if (name == "--consent") {
            if (!flag()) {
                return OptionsError{name + " takes no value"};
            }
            options.consent = true;
        } else if (name == "--headless" || name == "--help" || name == "-h" ||
                   name == "--version") {
            if (!flag()) {
                return OptionsError{name + " takes no value"};
            }
            if (name == "--headless") {
                options.headless = true;
            } else if (name == "--version") {
                options.version = true;
            } else {
                options.help = true;
            }
        } else if (name == "--content") {
            if (!value(v) || v.empty()) {
                return missing();
            }
            options.contentDirs.push_back(v);
        } else if (name == "--data") {
            if (!value(v) || v.empty()) {
                return missing();
            }
            options.dataDir = v;
        } else if (name == "--frame") {
            if (!value(v)) {
                return missing();
            }
            if (!parseFrame(v, options.frameSize)) {
                return bad(v, "a frame size WxH of 1 to 8192 pixels a side");
            }
        } else if (name == "--script") {
            if (!value(v) || v.empty()) {
                return missing();
            }
            options.script = v;
        } else if (name == "--log") {
            if (!value(v) || v.empty()) {
                return missing();
            }
            options.logFile = v;
        } else if (name == "--story") {
            if (!value(v) || v.empty()) {
                return missing();
            }
            options.story = v;
        } else if (name == "--host-platform") {
            int platform = 0;
            if (!value(v)) {
                return missing();
            }
            if (!parseInt(v, platform)) {
                return bad(v, "an integer");
            }
            options.hostPlatform = platform;
        } else if (name == "--host-country") {
            if (!value(v)) {
                return missing();
            }
            if (!isCountryCode(v)) {
                return bad(v, "a two-letter country code");
            }
            options.hostCountry = v;
        } else if (name == "--window-scale") {
            if (!value(v)) {
                return missing();
            }
            if (!parseFloat(v, options.windowScale) || options.windowScale <= 0 ||
                options.windowScale > 16) {
                return bad(v, "a scale above 0 and at most 16");
            }
        } else {
            return OptionsError{"unknown option " + args[i]};
        }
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
           "  vl://...              a deep link, handled once start-up has begun\n"
           "  --host-platform N     the host's platform code\n"
           "  --host-country CC     the host's country code\n"
           "  --window-scale F      desktop window size = frame size x F (default: fit the "
           "screen)\n"
           "  --help, --version\n";
}

std::string defaultDataDir() {
    std::string home = engine::xdg::dataHome();
    return home.empty() ? home : home + "/velmora";
}
