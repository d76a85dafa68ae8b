/*
 * Turns the command line into an Options value and holds the strict number readers that the
 * window-state file also relies on. parseOptions walks argv once, from left to right, and passes
 * values to readers that take the whole text or refuse it; the first refusal ends the walk with a
 * one-line message. Checks that involve two options wait until the walk is over, so options may
 * come in any order. The readers defined here write their result only on success, so a refused
 * value leaves the defaults in place.
 */
#include "host/Options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#ifndef BB_VERSION
#error "BB_VERSION must give the game's version"
#endif
#include "host/InputScript.h"

namespace host {

namespace {
// Decimal only: strtod also reads hexadecimal ("0x10" as 16), "inf" and
// "nan", which no one writes as a time or a place.
bool decimalText(const std::string& s) {
    // Looks only at which characters occur, not at their order: "1e5" passes, and so does "e",
    // which the callers then refuse because strtod stops at its first character.
    return !s.empty() && s.find_first_not_of("0123456789+-.eE") == std::string::npos;
}
}  // namespace

bool parseDouble(const std::string& s, double& out) {
    if (!decimalText(s)) return false;
    errno = 0;
    char* end = nullptr;
    double v = strtod(s.c_str(), &end);
    // Too small to hold is as good as 0 (1e-320); too large is refused.
    if ((errno != 0 && std::fabs(v) >= 1) || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Reads as float directly, so the limit is float's own: "1e39" is refused here though parseDouble
// takes it, and "1e-50" comes out as 0.
bool parseFloat(const std::string& s, float& out) {
    if (!decimalText(s)) return false;
    errno = 0;
    char* end = nullptr;
    float v = strtof(s.c_str(), &end);
    if ((errno != 0 && std::fabs(v) >= 1) || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseInt(const std::string& s, long long& out) {
    // strtoll skips leading blanks by itself, so " 5" has to be refused before the call; a sign is
    // allowed. An empty text would otherwise read as 0, since end would already stand at the
    // terminator.
    if (s.empty() || isspace(static_cast<unsigned char>(s[0]))) return false;
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool parseUnsigned(const std::string& s, uint64_t& out) {
    // strtoull takes a minus sign and wraps the result, so "-1" would become 18446744073709551615.
    // Asking for a digit first refuses signs and blanks alike.
    if (s.empty() || !isdigit(static_cast<unsigned char>(s[0]))) return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = strtoull(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

namespace {

// An analytics endpoint: http or https, a host, nothing that is not a
// printable character. "" when it is one, else what is wrong.
std::string checkEndpoint(const std::string& url) {
    if (url.empty()) return "";  // nothing is sent
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "a URL holds no blanks or control characters";
    size_t scheme = url.find("://");
    // Without "://" the name stays empty and is refused by the check below, before scheme + 3 is
    // used.
    std::string name = scheme == std::string::npos ? "" : url.substr(0, scheme);
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (name != "http" && name != "https") return "the URL must start with http:// or https://";
    const size_t from = scheme + 3, to = url.find_first_of("/?#", from);
    std::string host = url.substr(from, to == std::string::npos ? std::string::npos : to - from);
    // A user name and password before the host are dropped. The last '@' is the one that counts,
    // so "a@b@h" leaves "h".
    if (const size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    if (host.empty() || host[0] == ':') return "the URL names no host";
    return "";
}

// Shown in a message as one line: control characters escaped.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    // The split is at the first 'x'. In "1280x720x2" the second part is "720x2", which parseInt
    // refuses for the characters left over.
    if (!parseInt(s.substr(0, x), a) || !parseInt(s.substr(x + 1), b)) return false;
    // The range is checked while the values are still long long, so a huge number cannot shrink
    // into range in the cast to int.
    if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

std::string usageText() {
    return "Usage: brightbeaker [options]\n"
           "Bright Beaker Playroom, a science-experiment game for children.\n"
           "  --size WxH              window size and the device frame size at launch (default 1024x768)\n"
           "  --headless              no window, no sound; virtual clock at 1/60 s a frame\n"
           "  --seconds S             end the run after S seconds of run time\n"
           "  --skip-to S             in a window, play the first S seconds at once, undrawn\n"
           "  --screenshot T:PATH     write the frame at run time T as PNG (repeatable)\n"
           "  --seed N                seed of the game's random source\n"
           "  --record FILE           write every input event to FILE\n"
           "  --replay FILE           feed the input events of FILE\n"
           "  --trace FILE            write the observable events to FILE (JSON Lines)\n"
           "  --audio-out FILE.wav    (headless) write the sound a player would hear to FILE.wav\n"
           "  --assets DIR            folder of the game's files (else $BB_ASSETS, else the installed\n"
           "                          one beside the program, or the build's for the build's program)\n"
           "  --settings FILE         settings store (else $BB_SETTINGS, else the user data folder)\n"
           "  --analytics-endpoint URL  where page hits go (empty sends nothing)\n"
           "  --demo                  a small engine scene instead of the game\n"
           "  --fullscreen            start full screen (F11 toggles it)\n"
           "  --host-keys             for developers: F1 to F4 send the phone host's messages to the game\n"
           "  --help                  print these options and the controls, then exit\n"
           "  --version               print the program's version, then exit\n"
           "In a window: the mouse and touch-screen fingers drag and tap; Escape, Backspace or\n"
           "a Back key goes back; F11 toggles full screen; Ctrl+Q quits. The window's size and\n"
           "full-screen state are kept for the next run. Lines on standard input in a\n"
           "recording's event syntax (e.g. \"back\") are sent to the game too.\n";
}

std::string versionText() { return std::string("brightbeaker (Bright Beaker Playroom) ") + BB_VERSION + "\n"; }

std::string parseOptions(int argc, const char* const* argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Splits "--size=800x600" at the first '=', so a value may itself hold one. "-h" has no
        // such form: "-h=1" stays whole and ends as an unknown option.
        if (arg.rfind("--", 0) == 0) {
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        // Fetches the option's value, either the part after '=' or the next argument. Since i is
        // captured by reference, the loop then steps over the argument used. That argument is
        // taken whatever it looks like, so "--seed -1" reaches parseUnsigned and gets the message
        // about whole numbers.
        auto need = [&](std::string& v) -> bool {
            if (inlineValue) {
                v = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        // Options without a value.
        static const struct {
            const char* name;
            bool Options::*flag;
        } flags[] = {{"--help", &Options::help},         {"-h", &Options::help},
                     {"--version", &Options::version},   {"--headless", &Options::headless},
                     {"--demo", &Options::demo},         {"--fullscreen", &Options::fullscreen},
                     {"--host-keys", &Options::hostKeys}};
        bool isFlag = false;
        // The table pairs each name with a member of Options, so a new switch needs a row there
        // and its field. --help does not end the walk: a bad option after it is still reported.
        for (const auto& f : flags) {
            if (arg != f.name) continue;
            // Without this, "--headless=no" would turn the option on.
            if (inlineValue) return arg + " takes no value";
            out.*f.flag = true;
            isFlag = true;
        }
        if (isFlag) continue;
        if (arg == "--size") {
            if (!need(v)) return "--size needs a value WxH, e.g. 1280x720";
            if (!parseSize(v, out.width, out.height))
                return "--size wants WxH with whole numbers 1..16384, e.g. 1280x720 (got '" + v + "')";
            out.sizeGiven = true;
        } else if (arg == "--seconds") {
            if (!need(v)) return "--seconds needs a number of seconds";
            if (!parseRunSeconds(v, out.seconds))
                return "--seconds wants a number of seconds 0.." + kMaxRunSecondsText + " (got '" + v + "')";
        } else if (arg == "--skip-to") {
            if (!need(v)) return "--skip-to needs a number of seconds";
            if (!parseRunSeconds(v, out.skipTo))
                return "--skip-to wants a number of seconds 0.." + kMaxRunSecondsText + " (got '" + v + "')";
        } else if (arg == "--screenshot") {
            if (!need(v)) return "--screenshot needs T:PATH, e.g. 3:splash.png";
            size_t colon = v.find(':');
            ScreenshotRequest r;
            // Splits at the first colon, so "3:a:b.png" means time 3 and the file "a:b.png", while
            // "3:" is refused for its empty path. The request joins the list only after both parts
            // have passed.
            if (colon == std::string::npos || !parseRunSeconds(v.substr(0, colon), r.time) || colon + 1 >= v.size())
                return "--screenshot wants T:PATH with a time 0.." + kMaxRunSecondsText +
                       " s and a file, e.g. 3:splash.png (got '" + v + "')";
            r.path = v.substr(colon + 1);
            out.screenshots.push_back(r);
        } else if (arg == "--seed") {
            if (!need(v)) return "--seed needs a whole number";
            if (!parseUnsigned(v, out.seed)) return "--seed wants a whole number >= 0 (got '" + v + "')";
            out.seedGiven = true;
        } else if (arg == "--record" || arg == "--replay" || arg == "--trace" || arg == "--assets" ||
                   arg == "--settings" || arg == "--audio-out") {
            // An inline value can be empty, as in "--trace=". The checks after the loop take an
            // empty field to mean that the option was not given.
            if (!need(v) || v.empty()) return arg + " needs a " + (arg == "--assets" ? "folder" : "file");
            // The settings path takes the last arm without a test, so a name added to the
            // condition above needs its own arm here or it would overwrite that path. A repeated
            // option replaces the earlier value.
            std::string& slot = arg == "--record"      ? out.record
                                : arg == "--replay"    ? out.replay
                                : arg == "--trace"     ? out.trace
                                : arg == "--assets"    ? out.assets
                                : arg == "--audio-out" ? out.audioOut
                                                       : out.settings;
            slot = v;
        } else if (arg == "--analytics-endpoint") {
            if (!need(v)) return "--analytics-endpoint needs a URL";
            const std::string wrong = checkEndpoint(v);
            if (!wrong.empty())
                return "--analytics-endpoint wants an http or https URL, e.g. http://127.0.0.1:8080/collect: " + wrong +
                       " (got '" + printable(v) + "')";
            // An empty URL is a valid choice, so endpointGiven is what tells it from no option at
            // all.
            out.endpoint = v;
            out.endpointGiven = true;
        } else {
            return "unknown option '" + arg + "' (see --help)";
        }
    }
    // Both fields are empty by default and so equal; only a name that was given counts.
    if (!out.record.empty() && out.record == out.replay) return "--record and --replay name the same file";
    if (!out.audioOut.empty() && !out.headless) return "--audio-out needs --headless (a window plays the sound itself)";
    return "";
}

}  // namespace host
