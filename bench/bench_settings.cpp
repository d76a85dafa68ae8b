// A durable flush (temporary file, fsync, rename, folder fsync) of a store
// of 40 keys. Reports the median and the worst flush.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Settings.h"

namespace {

void BM_SettingsFlush40(benchmark::State& state) {
    char tmpl[] = "/tmp/bb-bench-settings-XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = tmpl;
    eng::Settings s;
    s.open(dir + "/settings.plist");
    // The game's kinds of keys, forty of them.
    for (int i = 0; i < 40; ++i) {
        const std::string k = "isLockedView" + std::to_string(i);
        if (i % 3 == 0) s.setBool(k, i % 2 == 0);
        else if (i % 3 == 1) s.setInt(k, i * 37);
        else s.setFloat(k, i * 0.1f);
    }
    std::vector<double> times;
    int round = 0;
    for (auto _ : state) {
        // Each flush carries a change, as in the game (write, then flush).
        s.setFloat("Scale_Ratio", static_cast<float>(++round));
        auto t0 = std::chrono::steady_clock::now();
        bool ok = s.flush();
        auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("flush failed");
            break;
        }
        double secs = std::chrono::duration<double>(t1 - t0).count();
        times.push_back(secs);
        state.SetIterationTime(secs);
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        state.counters["median_ms"] = times[times.size() / 2] * 1e3;
        state.counters["worst_ms"] = times.back() * 1e3;
    }
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0) state.SkipWithError("cleanup failed");
}
BENCHMARK(BM_SettingsFlush40)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
