// The ten levels in a row, headless: the game test that plays every level
// from launch to its conclusion (TenLevels.*), run once per iteration as a
// program of its own, so the wall time counts its start and the first load
// of every picture and sound. The test records the game time it played;
// "game_per_wall" is game seconds per wall second over all iterations.
//
//   build/bench/bench_ten_levels
// BB_GAME_TESTS overrides the test program's path (default:
// ../tests/game_tests next to this binary).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string testProgram() {
    if (const char* p = std::getenv("BB_GAME_TESTS")) return p;
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tests" / "game_tests").string();
}

struct Run {
    bool passed = false;
    double wallSeconds = 0;
    double gameSeconds = 0;
};

// The test's own report: whether it passed and the game time it played.
bool readReport(const fs::path& xml, Run& run) {
    std::ifstream in(xml);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::string key = "name=\"gameSeconds\" value=\"";
    const size_t at = s.find(key);
    if (at == std::string::npos || s.find("<failure") != std::string::npos) return false;
    run.gameSeconds = std::strtod(s.c_str() + at + key.size(), nullptr);
    return run.gameSeconds > 0;
}

Run runOnce(const fs::path& xml) {
    Run run;
    const std::string program = testProgram();
    const std::string filter = "--gtest_filter=TenLevels.*";
    const std::string output = "--gtest_output=xml:" + xml.string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()),
                               const_cast<char*>(output.c_str()), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    fs::remove(xml);

    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool started = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ) == 0;
    if (started) waitpid(pid, &status, 0);
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&quiet);
    run.passed = started && WIFEXITED(status) && WEXITSTATUS(status) == 0 && readReport(xml, run);
    return run;
}

void BM_TenLevelsHeadless(benchmark::State& state) {
    if (access(testProgram().c_str(), X_OK) != 0) {
        state.SkipWithError(("no program at " + testProgram() + " (build the game_tests target)").c_str());
        return;
    }
    // The test program's drivers are headless already; these keep SDL quiet.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const fs::path xml = fs::temp_directory_path() / ("bb-tenlevels-" + std::to_string(getpid()) + ".xml");
    double game = 0, wall = 0;
    for (auto _ : state) {
        const Run run = runOnce(xml);
        if (!run.passed) {
            state.SkipWithError("the ten-level test failed or recorded no game time");
            break;
        }
        state.SetIterationTime(run.wallSeconds);
        game += run.gameSeconds;
        wall += run.wallSeconds;
    }
    std::error_code ec;
    fs::remove(xml, ec);
    if (wall > 0) {
        state.counters["game_s"] = benchmark::Counter(game / static_cast<double>(state.iterations()));
        state.counters["game_per_wall"] = benchmark::Counter(game / wall);
    }
}
BENCHMARK(BM_TenLevelsHeadless)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
