// A process killed at any moment while it writes and flushes must leave a
// store that parses and holds, for every key, either the old or the new value.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"

using eng::Settings;

namespace {

constexpr int kKeys = 40;

std::string key(int i) { return "key" + std::to_string(i); }

// Two value sets the child alternates between; the types cycle through
// bool, int and float like the game's own keys.
Settings::Value value(int set, int i) {
    switch (i % 3) {
        case 0: return set == 0 ? (i % 2 == 0) : (i % 2 != 0);
        case 1: return set == 0 ? i * 1000 + 1 : -(i * 7 + 3);
        default: return set == 0 ? i + 0.1f : i * -2.5f - 0.3f;
    }
}

void put(Settings& s, int i, const Settings::Value& v) {
    if (auto* b = std::get_if<bool>(&v)) s.setBool(key(i), *b);
    else if (auto* n = std::get_if<int>(&v)) s.setInt(key(i), *n);
    else s.setFloat(key(i), std::get<float>(v));
}

Settings::Value held(const Settings& s, int i) {
    switch (i % 3) {
        case 0: return s.getBool(key(i));
        case 1: return s.getInt(key(i));
        default: return s.getFloat(key(i));
    }
}

[[noreturn]] void writerLoop(const std::string& path, int readyFd) {
    Settings s;
    if (!s.open(path)) _exit(2);
    // Carry on with the pass the previous writer was killed in, so every
    // round moves the file on instead of rewriting the same first keys.
    int set = held(s, 0) == value(1, 0) ? 1 : 0;
    int start = 0;
    while (start < kKeys && held(s, start) == value(set, start)) ++start;
    if (start == kKeys) set ^= 1, start = 0;
    char ready = 'r';
    if (write(readyFd, &ready, 1) != 1) _exit(3);
    for (;; set ^= 1, start = 0) {
        // The game flushes after every single write.
        for (int i = start; i < kKeys; ++i) {
            put(s, i, value(set, i));
            if (!s.flush()) _exit(4);
        }
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(SettingsKill, EveryKeyHoldsTheOldOrTheNewValue) {
    char tmpl[] = "/tmp/bb-settings-kill-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string path = dir + "/settings.plist";
    {
        Settings s;
        ASSERT_TRUE(s.open(path));
        for (int i = 0; i < kKeys; ++i) put(s, i, value(0, i));
        ASSERT_TRUE(s.flush());
    }
    std::vector<std::string> logs;
    eng::setLogCapture([&](const std::string& l) { logs.push_back(l); });

    std::mt19937 timing(20240611);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    const int rounds = 60;
    int changed = 0, mixed = 0;
    std::string previous = readFile(path);
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writerLoop(path, fds[1]);
        }
        close(fds[1]);
        char ready = 0;
        ASSERT_EQ(read(fds[0], &ready, 1), 1) << "writer did not start, round " << round;
        close(fds[0]);
        usleep(static_cast<useconds_t>(delayUs(timing)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed on its own with status " << WEXITSTATUS(status);

        const std::string text = readFile(path);
        std::map<std::string, Settings::Value> values;
        std::string error;
        ASSERT_TRUE(Settings::parse(text, values, error)) << "round " << round << ": " << error;
        ASSERT_EQ(values.size(), static_cast<size_t>(kKeys)) << "round " << round;
        int fromSet[2] = {0, 0};
        for (int i = 0; i < kKeys; ++i) {
            const Settings::Value& v = values[key(i)];
            const bool old = v == value(0, i), fresh = v == value(1, i);
            ASSERT_TRUE(old || fresh) << "round " << round << ", " << key(i);
            ++fromSet[old ? 0 : 1];
        }
        changed += text != previous;
        mixed += fromSet[0] > 0 && fromSet[1] > 0;
        previous = text;

        // Reopening through the store gives the same values and no complaint.
        Settings reopened;
        ASSERT_TRUE(reopened.open(path));
        for (int i = 0; i < kKeys; ++i) {
            if (i % 3 == 2) ASSERT_EQ(Settings::Value(reopened.getFloat(key(i))), values[key(i)]);
        }
    }
    eng::setLogCapture(nullptr);
    EXPECT_TRUE(logs.empty()) << logs.front();
    // The kills must actually have landed while writing was going on.
    EXPECT_GE(changed, rounds / 4);
    EXPECT_GT(mixed, 0);
    RecordProperty("rounds_changed", changed);
    RecordProperty("rounds_mixed", mixed);

    // Reopening swept away the temporary files the killed writers left.
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        closedir(d);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"settings.plist", "settings.plist.lock"}));
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
}
