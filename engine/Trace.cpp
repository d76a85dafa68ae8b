/*
 * Hands named events with typed fields to registered callbacks, and turns an event into a single
 * JSON object. The callbacks live in one registry, built on first use, which registration, removal
 * and emission share without a lock, so calls must not overlap across threads. Emission produces
 * no text itself: a callback that wants JSON passes its event to the formatter with its own time
 * and frame number.
 */
#include "engine/Trace.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace eng {

namespace {
struct Sinks {
    std::map<int, TraceSink> sinks;
    int next = 1;
    bool emitting = false;
};
Sinks& sinks() {
    static Sinks s;
    return s;
}

void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    // Unsigned matters: as a negative signed char, a UTF-8 byte from 0x80 up would pass the
    // control test below and be escaped instead of copied through.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char b[8];
                    snprintf(b, sizeof b, "\\u%04x", c);
                    out += b;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void appendNumber(std::string& out, double v) {
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char b[64];
    // Shortest form that reads back exactly.
    snprintf(b, sizeof b, "%.17g", v);
    double back = 0;
    // 0.1 stops at one digit, not 0.10000000000000001; 100 also stops there, as 1e+02, which is
    // valid JSON.
    for (int prec = 1; prec <= 17; ++prec) {
        char t[64];
        snprintf(t, sizeof t, "%.*g", prec, v);
        sscanf(t, "%lf", &back);
        if (back == v) {
            out += t;
            return;
        }
    }
    out += b;
}
}  // namespace

const TraceValue* TraceEvent::find(const std::string& key) const {
    // With duplicate keys the first wins; the pointer lasts only while the event's fields stay
    // unchanged.
    for (const auto& f : fields)
        if (f.key == key) return &f.value;
    return nullptr;
}

std::string TraceEvent::str(const std::string& key) const {
    const TraceValue* v = find(key);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return "";
}

double TraceEvent::num(const std::string& key) const {
    const TraceValue* v = find(key);
    if (!v) return 0;
    if (std::holds_alternative<double>(*v)) return std::get<double>(*v);
    if (std::holds_alternative<long long>(*v)) return static_cast<double>(std::get<long long>(*v));
    if (std::holds_alternative<bool>(*v)) return std::get<bool>(*v) ? 1 : 0;
    return 0;
}

int addTraceSink(TraceSink sink) {
    // Ids are not reused, even after a clear, so removing a stale one cannot hit a newer sink.
    int id = sinks().next++;
    sinks().sinks[id] = std::move(sink);
    return id;
}

void removeTraceSink(int id) { sinks().sinks.erase(id); }
void clearTraceSinks() { sinks().sinks.clear(); }

void trace(const char* event, std::initializer_list<TraceField> fields) {
    Sinks& s = sinks();
    // A sink that logs must not loop back into itself.
    if (s.sinks.empty() || s.emitting) return;
    s.emitting = true;
    TraceEvent e{event, std::vector<TraceField>(fields)};
    auto copy = s.sinks;  // sinks may remove themselves
    // Runs in registration order; a sink removed by an earlier one still gets this event, and one
    // added waits for the next.
    for (auto& [id, sink] : copy) sink(e);
    s.emitting = false;
}

std::string traceEventToJson(const TraceEvent& e, double t, unsigned long long frame) {
    std::string out = "{\"t\":";
    appendNumber(out, t);
    out += ",\"frame\":" + std::to_string(frame) + ",\"event\":";
    appendJsonString(out, e.event);
    for (const auto& f : e.fields) {
        out += ',';
        appendJsonString(out, f.key);
        out += ':';
        if (std::holds_alternative<std::string>(f.value)) appendJsonString(out, std::get<std::string>(f.value));
        else if (std::holds_alternative<double>(f.value)) appendNumber(out, std::get<double>(f.value));
        else if (std::holds_alternative<long long>(f.value)) out += std::to_string(std::get<long long>(f.value));
        else out += std::get<bool>(f.value) ? "true" : "false";
    }
    out += '}';
    return out;
}

}  // namespace eng
