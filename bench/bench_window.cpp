// The game in a window, as players run it: the CPU a drawn frame of the
// heaviest scene costs (Experiment 1 with its celebration, from the road's
// recording), the rasteriser's threads included, and the headless road's
// speed and peak memory.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_window
//
// The window case runs the road to the celebration at once (--skip-to) and
// then four seconds in real time; a run that stops at the skip point is
// subtracted, so the figure is the drawn frames' alone. BB_HOST_BEFORE names
// another build of the program to measure in the same run: its figure and
// the ratio are reported beside ours.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/Launch.h"

namespace fs = std::filesystem;
using benchlaunch::Child;

namespace {

const std::string kRoad = std::string(BB_SOURCE_DIR) + "/tools/road.replay";
constexpr double kCelebration = 74.5;  // seconds into the road: the conclusion and its particles
constexpr double kDrawnSeconds = 4;
constexpr double kRoadSeconds = 5566 / 60.0;  // the recording's length

fs::path settingsFile() { return fs::temp_directory_path() / ("bb-bench-window-" + std::to_string(getpid()) + ".plist"); }

Child play(const std::string& program, std::vector<std::string> args) {
    const fs::path settings = settingsFile();
    fs::remove(settings);  // the road starts from a fresh settings file
    args.insert(args.end(), {"--replay", kRoad, "--settings", settings.string()});
    Child c = benchlaunch::runChild(program, args);
    fs::remove(settings);
    return c;
}

// CPU seconds of one drawn frame of the celebration; < 0 on failure.
double celebrationFrame(const std::string& program) {
    const std::string skip = std::to_string(kCelebration);
    const Child only = play(program, {"--skip-to", skip, "--seconds", skip});
    const Child drawn = play(program, {"--skip-to", skip, "--seconds", std::to_string(kCelebration + kDrawnSeconds)});
    if (!only.ok || !drawn.ok) return -1;
    return (drawn.cpuSeconds - only.cpuSeconds) / (kDrawnSeconds * 60);
}

bool runnable(benchmark::State& state, const std::string& program) {
    if (access(program.c_str(), X_OK) == 0) return true;
    state.SkipWithError(("no program at " + program + " (build the brightbeaker target)").c_str());
    return false;
}

void BM_WindowCelebrationFrame(benchmark::State& state) {
    if (!benchlaunch::haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    const std::string ours = benchlaunch::hostProgram();
    const char* before = getenv("BB_HOST_BEFORE");
    if (!runnable(state, ours) || (before && !runnable(state, before))) return;
    double oursTotal = 0, beforeTotal = 0;
    for (auto _ : state) {
        // Interleaved, so both see the same machine.
        const double a = celebrationFrame(ours);
        const double b = before ? celebrationFrame(before) : 0;
        if (a < 0 || b < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        oursTotal += a;
        beforeTotal += b;
        state.SetIterationTime(a);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = oursTotal / n * 1000;
    if (before) {
        state.counters["before_cpu_ms_per_frame"] = beforeTotal / n * 1000;
        state.counters["ours_over_before"] = oursTotal / beforeTotal;
    }
}

// The whole road headless: how many times faster than real time, and the
// peak resident memory.
void BM_HeadlessRoad(benchmark::State& state) {
    const std::string ours = benchlaunch::hostProgram();
    if (!runnable(state, ours)) return;
    long peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        const Child c = play(ours, {"--headless"});
        if (!c.ok) {
            state.SkipWithError("the road failed");
            return;
        }
        peak = std::max(peak, c.maxRssKib);
        cpu += c.cpuSeconds;
        state.SetIterationTime(c.cpuSeconds);
    }
    state.counters["times_real_time"] = kRoadSeconds / (cpu / static_cast<double>(state.iterations()));
    state.counters["peak_rss_mib"] = static_cast<double>(peak) / 1024;
}

}  // namespace

BENCHMARK(BM_WindowCelebrationFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessRoad)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
