/*
 * Reads and writes the text form of timed input events, one per line, as "at 2.5 down 1 530 499".
 * A file goes through loadInputScript, which bounds its size and passes the text to
 * parseInputScript; that splits each line into words, turns the time into a frame of 1/60 s and
 * leaves the rest to eventFrom. formatEvent goes the other way, so the words and number formats on
 * both sides have to change together. Parsers of events return an empty string for success and the
 * complaint otherwise.
 */
#include "host/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/Options.h"

namespace host {

// The limit as the 'at' error message prints it; parseRunSeconds compares with kMaxRunSeconds, so
// the two have to agree.
const std::string kMaxRunSecondsText = "1000000000";

bool parseRunSeconds(const std::string& text, double& seconds) {
    double t = 0;
    // On failure `seconds` keeps its old value.
    if (!parseDouble(text, t) || t < 0 || t > kMaxRunSeconds) return false;
    seconds = t;
    return true;
}

long long frameForTime(double t) {
    // Written as a negation so that NaN also ends up at frame 0.
    if (!(t > 0)) return 0;
    // Keeps huge values and infinity away from the cast below, which is undefined when the result
    // doesn't fit.
    if (t >= kMaxRunSeconds) return kMaxFrame;
    // Rounds up to the first frame not before t: 0.01 s is 0.6 frames and gives 1. The 0.001
    // absorbs the rounding of a printed time: frame 1 is written as 0.016667, which is 1.00002
    // frames and would otherwise come back as 2.
    return static_cast<long long>(std::ceil(t * 60 - 0.001));
}

double timeForFrame(long long frame) { return static_cast<double>(frame) / 60; }

std::string formatFrameTime(long long frame) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.6f", timeForFrame(frame));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // Six decimals are printed, so the trimming of zeros stops at the point at the latest: frame
    // 600 goes from "10.000000" to "10." and then "10", while frame 150 becomes "2.5".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A word of a line and where it ends in the line.
struct Word {
    std::string text;
    // Index just past the last character, counted in the whole line, so eventFrom can go back to
    // the raw text behind a word.
    size_t end;
};

// The format's one tokenizer: words are separated by blanks (space, tab).
std::vector<Word> splitWords(const std::string& line) {
    std::vector<Word> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        // Trailing blanks end here; without this they would add an empty word and upset the word
        // counts checked later.
        if (i == line.size()) break;
        const size_t from = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        out.push_back({line.substr(from, i - from), i});
    }
    return out;
}

// Any other control character (a vertical tab, a form feed, a carriage
// return inside the line) would read as a blank to some readers and as part
// of a word to others: the line is refused instead. "" when there is none.
std::string controlCharacterIn(const std::string& line) {
    // Unsigned, because the bytes of UTF-8 text from 0x80 up would be negative in a signed char
    // and fall under the 0x20 test.
    for (unsigned char c : line) {
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            char buf[64];
            snprintf(buf, sizeof buf, "control character 0x%02x in the line", c);
            return buf;
        }
    }
    return "";
}

std::string formatCoord(float v) {
    char buf[48];
    // Whole numbers below ten million print as plain digits, 530 rather than 530.0; nine
    // significant digits are enough to restore any other finite float.
    if (v == std::floor(v) && std::fabs(v) < 1e7f) snprintf(buf, sizeof buf, "%.0f", v);
    else snprintf(buf, sizeof buf, "%.9g", v);  // reads back bit-exact
    return buf;
}

// These words have to match the ones eventFrom accepts, since formatEvent writes them for it to
// read.
const char* kindName(InputEvent::Kind k) {
    switch (k) {
        case InputEvent::Kind::Down: return "down";
        case InputEvent::Kind::Move: return "move";
        case InputEvent::Kind::Up: return "up";
        case InputEvent::Kind::Cancel: return "cancel";
        case InputEvent::Kind::Back: return "back";
        case InputEvent::Kind::Background: return "background";
        case InputEvent::Kind::Foreground: return "foreground";
        case InputEvent::Kind::Host: return "host";
        case InputEvent::Kind::End: return "end";
    }
    return "?";
}

}  // namespace

namespace {

// The event made of the words from `first` on; `line` is the text they came from.
std::string eventFrom(const std::string& line, const std::vector<Word>& words, size_t first, InputEvent& ev) {
    // `ev` is written only once a line has passed its checks, so a refused one leaves it
    // untouched. The frame is never set here; that is up to the caller.
    std::vector<std::string> w;
    for (size_t i = first; i < words.size(); ++i) w.push_back(words[i].text);
    if (w.empty()) return "no event";
    const std::string& k = w[0];
    if (k == "down" || k == "move" || k == "up" || k == "cancel") {
        if (w.size() != 4) return "'" + k + "' wants a touch id, x and y, e.g. '" + k + " 1 530 499'";
        long long id = 0;
        // Parsed wide and range-checked first, so the narrowing to int below can't lose anything.
        if (!parseInt(w[1], id) || id < 0 || id > 1000) return "touch id must be a whole number 0..1000 (got '" + w[1] + "')";
        float x = 0, y = 0;
        if (!parseFloat(w[2], x) || !parseFloat(w[3], y)) return "touch position must be two numbers (got '" + w[2] + " " + w[3] + "')";
        ev.kind = k == "down" ? InputEvent::Kind::Down
                  : k == "move" ? InputEvent::Kind::Move
                  : k == "up"   ? InputEvent::Kind::Up
                                : InputEvent::Kind::Cancel;
        ev.id = static_cast<int>(id);
        ev.x = x;
        ev.y = y;
        return "";
    }
    if (k == "back" || k == "background" || k == "foreground" || k == "end") {
        if (w.size() != 1) return "'" + k + "' takes nothing after it";
        ev.kind = k == "back"         ? InputEvent::Kind::Back
                  : k == "background" ? InputEvent::Kind::Background
                  : k == "foreground" ? InputEvent::Kind::Foreground
                                      : InputEvent::Kind::End;
        return "";
    }
    if (k == "host") {
        if (w.size() < 2) return "'host' wants a method: ScaleMyView TEXT, isAdColonyAdAvailable or AdColonyVideoShown";
        const std::string& m = w[1];
        if (m == "isAdColonyAdAvailable" || m == "AdColonyVideoShown") {
            if (w.size() != 2) return "host " + m + " takes no argument";
            ev.kind = InputEvent::Kind::Host;
            ev.method = m;
            ev.arg.clear();
            return "";
        }
        if (m != "ScaleMyView") return "unknown host method '" + m + "' (ScaleMyView, isAdColonyAdAvailable, AdColonyVideoShown)";
        // The text is everything after one separating blank, kept as it is:
        // the game reads it the way the Java side would have sent it.
        const size_t at = words[first + 1].end;
        // In "at 2.5 host ScaleMyView a  b" the method ends at 23, so the text starts at 24 and
        // keeps both inner blanks. With nothing after the method, or just the one blank, the
        // argument is empty.
        std::string arg = at < line.size() ? line.substr(at + 1) : "";
        ev.kind = InputEvent::Kind::Host;
        ev.method = m;
        ev.arg = arg;
        return "";
    }
    return "unknown event '" + k + "' (down, move, up, cancel, back, background, foreground, host, end)";
}

}  // namespace

std::string parseEventBody(const std::string& body, InputEvent& ev) {
    // eventFrom doesn't look for control characters itself, so each caller has to do it first.
    const std::string bad = controlCharacterIn(body);
    if (!bad.empty()) return bad;
    return eventFrom(body, splitWords(body), 0, ev);
}

bool parseInputScript(const std::string& text, const std::string& name, InputScript& out, std::string& error) {
    // Starts from an empty script, but a failure further down leaves what earlier lines added; the
    // result is usable only when true is returned.
    out = InputScript();
    // A byte-order mark, as some editors write at the start of a UTF-8 file.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream in(bom ? text.substr(3) : text);
    std::string line;
    int lineNo = 0;
    // Sets the message, such as "name:3: no event", and returns false so a caller can return it
    // directly.
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Files with CRLF line ends leave a carriage return here, which the control character
        // check would refuse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        // Comments are skipped before the control character check, so they may contain anything.
        // Past this point the line has a non-blank character, which is what makes w[0] below
        // valid.
        if (start == std::string::npos || line[start] == '#') continue;
        const std::string bad = controlCharacterIn(line);
        if (!bad.empty()) return fail(bad);
        const std::vector<Word> words = splitWords(line);
        std::vector<std::string> w;
        for (const Word& word : words) w.push_back(word.text);
        if (w[0] == "seed") {
            if (w.size() != 2 || !parseUnsigned(w[1], out.seed)) return fail("'seed' wants one whole number");
            out.hasSeed = true;
            continue;
        }
        if (w[0] == "size") {
            long long a = 0, b = 0;
            // A wrong word count is folded into "no x found", so one test covers both. That test
            // has to come first in the condition, as x is used as a position after it.
            size_t x = w.size() == 2 ? w[1].find('x') : std::string::npos;
            if (x == std::string::npos || !parseInt(w[1].substr(0, x), a) || !parseInt(w[1].substr(x + 1), b) || a < 1 ||
                b < 1 || a > 16384 || b > 16384)
                return fail("'size' wants WxH, e.g. 'size 1280x720'");
            out.hasSize = true;
            out.width = static_cast<int>(a);
            out.height = static_cast<int>(b);
            continue;
        }
        InputEvent ev;
        if (w[0] == "at") {
            double t = 0;
            if (w.size() < 3 || !parseRunSeconds(w[1], t))
                return fail("'at' wants a time in seconds 0.." + kMaxRunSecondsText + " and an event, e.g. 'at 2.5 back'");
            ev.frame = frameForTime(t);
        } else if (w[0] == "frame") {
            long long f = 0;
            if (w.size() < 3 || !parseInt(w[1], f) || f < 0 || f > kMaxFrame)
                return fail("'frame' wants a frame number 0.." + std::to_string(kMaxFrame) +
                            " and an event, e.g. 'frame 150 back'");
            ev.frame = f;
        } else {
            return fail("a line starts with 'at', 'frame', 'seed', 'size' or '#' (got '" + w[0] + "')");
        }
        // Skips the two words of the time; the size checks above made sure that at least one more
        // follows.
        std::string err = eventFrom(line, words, 2, ev);
        if (!err.empty()) return fail(err);
        out.events.push_back(ev);
    }
    // Hand-written files may list events out of order; keep file order
    // within a frame, since that is the order they were queued in.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return true;
}

bool loadInputScript(const std::string& path, InputScript& out, std::string& error) {
    out = InputScript();
    // Without blocking, and checked once open: a FIFO nobody writes to or an
    // endless device is refused, not waited on or read until memory runs out.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read replay file '" + path + "'";
        return false;
    }
    struct stat st {};
    // Asks the open descriptor rather than the path, so the file checked is the one that gets
    // read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = "replay file '" + path + "' is not a regular file";
        return false;
    }
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data came; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read replay file '" + path + "': " + strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // Counted while reading, as a file can grow after fstat; the text never exceeds the limit
        // by more than one buffer.
        if (text.size() > kMaxRecordingBytes) {
            close(fd);
            error = "replay file '" + path + "' is larger than " + std::to_string(kMaxRecordingBytes >> 20) +
                    " MB, more than any recording";
            return false;
        }
    }
    close(fd);
    if (!parseInputScript(text, path, out, error)) return false;
    // parseInputScript allows frames up to kMaxFrame; files get this tighter limit. The events are
    // sorted by now, so the message names the earliest one beyond it.
    for (const InputEvent& e : out.events) {
        if (e.frame <= kMaxRecordingFrame) continue;
        error = path + ": an event at " + formatFrameTime(e.frame) + " s is beyond a day of run time (" +
                std::to_string(kMaxRecordingFrame / 60) + " s), more than any recording";
        out = InputScript();
        return false;
    }
    return true;
}

std::string formatEvent(const InputEvent& ev) {
    std::string s = "at " + formatFrameTime(ev.frame) + " " + kindName(ev.kind);
    switch (ev.kind) {
        case InputEvent::Kind::Down:
        case InputEvent::Kind::Move:
        case InputEvent::Kind::Up:
        case InputEvent::Kind::Cancel:
            s += " " + std::to_string(ev.id) + " " + formatCoord(ev.x) + " " + formatCoord(ev.y);
            break;
        case InputEvent::Kind::Host:
            s += " " + ev.method;
            // The blank is written even when the argument is empty; the parser drops exactly one,
            // so leading blanks in the argument survive.
            if (ev.method == "ScaleMyView") s += " " + ev.arg;
            break;
        // The remaining kinds stand alone: eventFrom refuses anything after them.
        default:
            break;
    }
    return s;
}

}  // namespace host
