// Observable events for the host's --trace file and for tests.
// Event and field names are an interface read by outside tools: see README.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace eng {

using TraceValue = std::variant<std::string, double, long long, bool>;

struct TraceField {
    std::string key;
    TraceValue value;
    TraceField(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
    TraceField(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
    TraceField(std::string k, double v) : key(std::move(k)), value(v) {}
    TraceField(std::string k, float v) : key(std::move(k)), value(static_cast<double>(v)) {}
    TraceField(std::string k, int v) : key(std::move(k)), value(static_cast<long long>(v)) {}
    TraceField(std::string k, unsigned v) : key(std::move(k)), value(static_cast<long long>(v)) {}
    TraceField(std::string k, long long v) : key(std::move(k)), value(v) {}
    TraceField(std::string k, bool v) : key(std::move(k)), value(v) {}
};

struct TraceEvent {
    std::string event;
    std::vector<TraceField> fields;
    const TraceValue* find(const std::string& key) const;
    std::string str(const std::string& key) const;    // "" when absent or not a string
    double num(const std::string& key) const;          // 0 when absent or not numeric
};

using TraceSink = std::function<void(const TraceEvent&)>;

// Several sinks may listen (the host's trace file and a test's recorder).
// Returns an id for removeTraceSink.
int addTraceSink(TraceSink sink);
void removeTraceSink(int id);
void clearTraceSinks();

// Emits to every sink; cheap when none is installed.
void trace(const char* event, std::initializer_list<TraceField> fields = {});

// One JSON object (without "t"/"frame", which the host adds) for an event.
std::string traceEventToJson(const TraceEvent& e, double t, unsigned long long frame);

}  // namespace eng
