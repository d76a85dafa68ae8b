// Runs a program as a child process with no sound device and stdin closed,
// catching its output in files of `dir`; a program that hangs fails the test
// after 120 s instead of stalling the whole run.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bbtest {

struct ProgramResult {
    int code = -1;  // exit code, or 128 + the signal
    std::string out, err;
};

inline std::string readWholeFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// `windowed` keeps the real video driver (under a wrapper such as xvfb-run,
// the first words of argv) and stops LeakSanitizer reporting what Mesa and
// the X libraries keep to the end on purpose.
// The child alone, started: runProgram's first half, for programs run side
// by side (wait for each with waitProgram).
inline pid_t startProgram(std::vector<std::string> argv, const std::filesystem::path& dir, bool windowed = false) {
    const std::string outPath = (dir / "stdout.txt").string(), errPath = (dir / "stderr.txt").string();
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        if (windowed) {
            unsetenv("SDL_VIDEODRIVER");
            std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
            setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
        } else {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        execvp(cargv[0], cargv.data());
        _exit(127);
    }
    return pid;
}

// Waits for a program startProgram started in `dir`, as runProgram does.
inline ProgramResult waitProgram(pid_t pid, const std::filesystem::path& dir) {
    ProgramResult r;
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 20) {
        if (waited > 120000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end within 120 s";
            break;
        }
        usleep(20000);
    }
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readWholeFile(dir / "stdout.txt");
    r.err = readWholeFile(dir / "stderr.txt");
    return r;
}

inline ProgramResult runProgram(std::vector<std::string> argv, const std::filesystem::path& dir,
                                bool windowed = false) {
    return waitProgram(startProgram(std::move(argv), dir, windowed), dir);
}

}  // namespace bbtest
