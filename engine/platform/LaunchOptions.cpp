/*
 * Turns the command line into option fields, or into an error text for the caller to show. The
 * argv overload copies its strings and passes them to the vector overload, which takes flags first
 * and looks up the rest in a table of names and setters. A setter checks its text, stores it and
 * returns an empty string, or the tail of an error message. Parsing stops at the first bad
 * argument, while checks between options wait until the loop ends, because options may come in any
 * order.
 */
#include "engine/platform/LaunchOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace engine {

namespace {

// Accepts the text only when strtoll consumes it to the end: "12" passes, while "12x" stops at the
// x and fails. out is written only on success.
bool ParseInt(const std::string& s, long long min, long long& out) {
    if (s.empty()) return false;
    // strtoll reports overflow through errno and does not clear it on success, so an old value
    // would reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size() || v < min) return false;
    out = v;
    return true;
}

// Same scheme as ParseInt for fractions. The isfinite test is needed because strtod also reads
// "inf" and "nan", and a NaN would pass the v < 0 test.
bool ParseSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

}  // namespace

LaunchOptions::Result LaunchOptions::Parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program name. A null entry becomes an empty string, since a
    // std::string must not be built from a null pointer.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return Parse(args);
}

LaunchOptions::Result LaunchOptions::Parse(const std::vector<std::string>& args) {
    Result r;
    // The setters write through this reference straight into the result, so a failed parse still
    // carries the options read before the error.
    LaunchOptions& o = r.options;
    using Setter = std::function<std::string(const std::string&)>;  // returns an error or ""
    // One option that needs a value: its name with the dashes, and the setter that checks and
    // stores the text.
    struct Valued {
        const char* name;
        Setter set;
    };
    // Builds a setter for whole numbers. min and assign are captured by value because the returned
    // lambda outlives this call.
    auto intOpt = [](long long min, auto assign) {
        return [min, assign](const std::string& v) -> std::string {
            long long n;
            if (!ParseInt(v, min, n)) return "expects a whole number of at least " + std::to_string(min);
            assign(n);
            return "";
        };
    };
    // Builds a setter for free text that refuses an empty value, so "--log=" is an error and does
    // not count as leaving the option out.
    auto textOpt = [](std::string& field) {
        return [&field](const std::string& v) -> std::string {
            if (v.empty()) return "expects a value";
            field = v;
            return "";
        };
    };
    // Repeating an option overwrites the earlier value, so the last one wins. Width and height are
    // capped at 32768 before the cast to int: 5000000000 would not fit an int, but is stored as
    // 32768.
    const Valued valued[] = {
        {"--frames", intOpt(0, [&](long long n) { o.frames = n; })},
        {"--seconds",
         [&](const std::string& v) -> std::string {
             double d;
             if (!ParseSeconds(v, d)) return "expects a number of seconds (0 or more)";
             o.seconds = d;
             return "";
         }},
        {"--platform",
         [&](const std::string& v) -> std::string {
             if (v != "android" && v != "iphone" && v != "editor" && v != "desktop")
                 return "expects android, iphone, editor or desktop";
             o.platform = v;
             return "";
         }},
        {"--data-dir", textOpt(o.dataDir)},
        {"--log", textOpt(o.logFile)},
        {"--assets", textOpt(o.assetsDir)},
        {"--width",
         intOpt(1, [&](long long n) { o.width = static_cast<int>(std::min<long long>(n, 1 << 15)); })},
        {"--height",
         intOpt(1, [&](long long n) { o.height = static_cast<int>(std::min<long long>(n, 1 << 15)); })},
        {"--screenshot", textOpt(o.screenshotFile)},
        {"--frame", intOpt(0, [&](long long n) { o.screenshotFrame = n; })},
        {"--scene", textOpt(o.scene)},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Only arguments starting with two dashes are split, and at the first equals sign, so
        // "--log=a=b" gives the option --log and the value "a=b".
        if (arg.rfind("--", 0) == 0) {
            auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        // Flags are handled before the table, so they never consume the following argument.
        if (arg == "--headless" || arg == "--fullscreen" || arg == "--help" || arg == "-h") {
            if (inlineValue) {
                r.error = "option " + arg + " takes no value";
                return r;
            }
            if (arg == "--headless") o.headless = true;
            if (arg == "--fullscreen") o.fullscreen = true;
            if (arg == "--help" || arg == "-h") o.help = true;
            continue;
        }
        const Valued* match = nullptr;
        for (const Valued& v : valued)
            if (arg == v.name) match = &v;
        if (!match) {
            r.error = "unknown option \"" + args[i] + "\"";
            return r;
        }
        // The next argument is taken as the value whatever it looks like: "--log --headless" logs
        // to a file named --headless. The increment keeps the loop from reading it again as an
        // option.
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                r.error = "option " + arg + " needs a value";
                return r;
            }
            value = args[++i];
        }
        std::string err = match->set(value);
        if (!err.empty()) {
            // The setter's text completes the sentence, as in: option --frames expects a whole
            // number of at least 0, got "x".
            r.error = "option " + arg + " " + err + ", got \"" + value + "\"";
            return r;
        }
    }
    // These conditions test whether an option was given, not its value, so "--frames 0 --seconds
    // 0" conflicts too. In the last check a missing --frame counts as 1: with --frames 5 that
    // passes, while --frame 6 is refused.
    if (o.frames && o.seconds) r.error = "options --frames and --seconds exclude each other";
    if (o.screenshotFrame && o.screenshotFile.empty()) r.error = "option --frame needs --screenshot";
    // The run would end before the picture is taken.
    if (r.error.empty() && !o.screenshotFile.empty() && o.frames && o.screenshotFrame.value_or(1) > *o.frames)
        r.error = "option --frame " + std::to_string(o.screenshotFrame.value_or(1)) +
                  " is after the last frame (--frames " + std::to_string(*o.frames) + ")";
    return r;
}

// This text is separate from the table in Parse, so a new option has to be added in both places.
std::string LaunchOptions::Usage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "  --headless           run without a window\n"
           "  --frames N           run N frames, then quit\n"
           "  --seconds S          run S seconds (unscaled time), then quit\n"
           "  --platform P         android (default), iphone, editor or desktop\n"
           "  --data-dir D         keep saves in D/data and the cache in D/cache\n"
           "  --log FILE           also write the log to FILE\n"
           "  --assets DIR         read the assets from DIR\n"
           "  --width W            screen width in pixels\n"
           "  --height H           screen height in pixels\n"
           "  --fullscreen         fill the screen\n"
           "  --screenshot FILE    write a PNG of frame --frame N (default 1), then quit\n"
           "  --frame N            the frame --screenshot captures\n"
           "  --scene NAME         start in this scene of the build (Demo, UIDemo)\n"
           "  --help               print this text\n";
}

}  // namespace engine
