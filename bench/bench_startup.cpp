// Cold start: wall time from fork/exec of the desktop program to its first
// drawn frame (the splash), headless and in a window, each a first start (no
// settings file yet); headless also a later start, which finds its settings. The program says
// "first frame drawn after N ms" on standard error once the frame is drawn;
// the clock here stops when that line arrives, so it also counts exec,
// dynamic linking and static set-up, which the program's own N cannot see.
// A minimal SDL program showing the same splash picture (sdl_splash) starts
// in turn with ours; the two figures and their ratio are reported.
//
//   build/bench/bench_startup                      # headless; the window case is skipped without a display
//   xvfb-run -a build/bench/bench_startup          # both
// BB_HOST overrides the program's path (default: ../host/brightbeaker next to this binary).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string hostProgram() {
    if (const char* p = getenv("BB_HOST")) return p;
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "host" / "brightbeaker").string();
}

// A folder of this run for the settings file and the picture, gone at exit.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("bb-startup-" + std::to_string(getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
} const kScratch;

const fs::path& scratch() { return kScratch.dir; }

struct Start {
    double wallMs = -1;  // fork to the line; < 0: the line never came
    double mainMs = -1;  // the program's own figure, from the start of main
    int status = 0;
};

// Runs the program once; its standard error comes through a pipe, read until
// the start-up line.
Start launchOnce(const std::string& program, const std::vector<std::string>& args) {
    Start r;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return r;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return r;
    }
    const std::string marker = "first frame drawn after ";
    std::string seen;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        seen.append(buf, static_cast<size_t>(n));
        const size_t at = seen.find(marker);
        if (at != std::string::npos && seen.find('\n', at) != std::string::npos) {
            r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            r.mainMs = std::strtod(seen.c_str() + at + marker.size(), nullptr);
            break;
        }
    }
    while (read(fds[0], buf, sizeof buf) > 0) {}  // let it finish its short run
    close(fds[0]);
    waitpid(pid, &r.status, 0);
    return r;
}

// The peer: a minimal SDL program showing the same splash picture.
std::string peerProgram() {
    return (fs::read_symlink("/proc/self/exe").parent_path() / "sdl_splash").string();
}
const std::string kSplash = std::string(BB_ASSET_DIR) + "/Splash_ipad_landscape@Normal.png";

bool started(const Start& s) { return s.wallMs >= 0 && WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0; }

// A first start writes the settings file (durably, four times); a later one
// finds it and has little to write.
enum class StartKind { First, Later };

void runStarts(benchmark::State& state, const std::vector<std::string>& modeArgs, bool headless,
               StartKind which = StartKind::First) {
    if (access(hostProgram().c_str(), X_OK) != 0) {
        state.SkipWithError(("no program at " + hostProgram() + " (build the brightbeaker target)").c_str());
        return;
    }
    const fs::path settings = scratch() / "settings.plist";
    std::vector<std::string> args = modeArgs;
    args.insert(args.end(), {"--settings", settings.string(), "--seed", "1"});
    std::vector<std::string> peerArgs;
    if (headless) peerArgs.push_back("--headless");
    peerArgs.push_back(kSplash);
    double mainTotal = 0, oursTotal = 0, peerTotal = 0;
    for (auto _ : state) {
        if (which == StartKind::First) fs::remove(settings);
        const Start s = launchOnce(hostProgram(), args);
        const Start p = launchOnce(peerProgram(), peerArgs);  // in turn, on the same machine
        if (!started(s) || !started(p)) {
            state.SkipWithError("the program or its peer ended without drawing a frame, or failed");
            return;
        }
        state.SetIterationTime(s.wallMs / 1000.0);
        mainTotal += s.mainMs;
        oursTotal += s.wallMs;
        peerTotal += p.wallMs;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["from_main_ms"] = benchmark::Counter(mainTotal / n);
    state.counters["sdl_peer_ms"] = benchmark::Counter(peerTotal / n);
    state.counters["ours_over_peer"] = benchmark::Counter(oursTotal / peerTotal);
}

// Headless draws only for screenshots: one at t = 0 is the splash's first frame.
std::vector<std::string> headlessArgs() {
    return {"--headless", "--seconds", "0.05", "--screenshot", "0:" + (scratch() / "first.png").string()};
}

void BM_StartHeadless(benchmark::State& state) { runStarts(state, headlessArgs(), true); }

void BM_StartHeadlessAgain(benchmark::State& state) { runStarts(state, headlessArgs(), true, StartKind::Later); }

bool haveDisplay() { return getenv("DISPLAY") || getenv("WAYLAND_DISPLAY"); }

void BM_StartWindow(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    runStarts(state, {"--seconds", "0.1"}, false);
}

double worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// One start per repetition: the median and the worst of the repetitions are
// the figures. Without a display the window case is one skipped line (a
// repeated skip upsets the library's aggregates).
void repeatedStarts(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->Repetitions(15)->UseManualTime()->Unit(benchmark::kMillisecond);
    b->ComputeStatistics("max", worst)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_StartHeadless)->Apply(repeatedStarts);
BENCHMARK(BM_StartHeadlessAgain)->Apply(repeatedStarts);
const bool kWindowCase = [] {
    auto* b = benchmark::RegisterBenchmark("BM_StartWindow", BM_StartWindow);
    if (haveDisplay()) b->Apply(repeatedStarts);
    else b->Iterations(1);
    return true;
}();

}  // namespace
