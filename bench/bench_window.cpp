// The game in a window, as players run it: the CPU a drawn frame of the
// heaviest scene costs (Experiment 1 with its celebration, from the road's
// recording), the rasteriser's threads included, and the headless road's
// speed and peak memory.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_window
//
// BM_TenLevelsMemory (only with BB_TEN_LEVELS=1: it plays 15 minutes in real
// time) plays tools/ten-levels.replay in a window and reports the resident
// memory as level 1 and as level 10 hand the list back.
//
// The window case runs the road to the celebration at once (--skip-to) and
// then four seconds in real time; a run that stops at the skip point is
// subtracted, so the figure is the drawn frames' alone. BB_HOST_BEFORE names
// another build of the program to measure in the same run: its figure and
// the ratio are reported beside ours.
#include <benchmark/benchmark.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// Resident memory of a running process, KiB; 0 once it is gone.
long residentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Run times at which the level list comes back after an experiment (and its
// conclusion): the end of each level.
std::vector<double> levelEnds(const fs::path& trace) {
    std::ifstream in(trace);
    std::vector<double> ends;
    std::string previous;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"event\":\"scene\"") == std::string::npos) continue;
        const size_t name = line.find("\"name\":\"") + 8;
        const std::string scene = line.substr(name, line.find('"', name) - name);
        if (scene == "LevelScreen" && previous.rfind("Experiment", 0) == 0) ends.push_back(std::stod(line.substr(5)));
        previous = scene;
    }
    return ends;
}

void BM_TenLevelsMemory(benchmark::State& state) {
    const char* asked = getenv("BB_TEN_LEVELS");
    if (!asked || std::string(asked) != "1") {
        state.SkipWithError("plays 15 minutes in a window: set BB_TEN_LEVELS=1 to run it");
        return;
    }
    if (!benchlaunch::haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    const std::string ours = benchlaunch::hostProgram();
    if (!runnable(state, ours)) return;
    const fs::path trace = fs::temp_directory_path() / ("bb-bench-ten-" + std::to_string(getpid()) + ".jsonl");
    const fs::path settings = settingsFile();
    for (auto _ : state) {
        fs::remove(settings);
        const std::string replay = std::string(BB_SOURCE_DIR) + "/tools/ten-levels.replay";
        const std::vector<std::string> args{ours, "--replay", replay, "--settings", settings.string(), "--trace",
                                            trace.string()};
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDERR_FILENO);
            execv(ours.c_str(), argv.data());
            _exit(127);
        }
        std::vector<std::pair<double, long>> samples;  // seconds since the start, KiB
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            samples.emplace_back(t, residentKib(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        const std::vector<double> ends = levelEnds(trace);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ends.size() != 10) {
            state.SkipWithError("the ten levels did not play through");
            return;
        }
        // The most in the three seconds after each level's end: the pictures
        // of the level before have gone by then, if they go at all.
        auto after = [&](double t) {
            long most = 0;
            for (const auto& [at, kib] : samples)
                if (at >= t && at <= t + 3) most = std::max(most, kib);
            return static_cast<double>(most) / 1024;
        };
        state.counters["mib_after_level_1"] = after(ends.front());
        state.counters["mib_after_level_10"] = after(ends.back());
        state.counters["level_10_over_level_1"] = after(ends.back()) / after(ends.front());
        long peak = 0;
        for (const auto& s : samples) peak = std::max(peak, s.second);
        state.counters["peak_mib"] = static_cast<double>(peak) / 1024;
        state.SetIterationTime(ends.back());
    }
    fs::remove(trace);
    fs::remove(settings);
}

}  // namespace

BENCHMARK(BM_TenLevelsMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowCelebrationFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessRoad)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
