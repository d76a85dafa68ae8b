// Runs a program as a child for the benchmarks: its CPU time (user + system,
// threads included, from wait4) and its standard error.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace benchlaunch {

// The desktop program: $BB_HOST, else the build's (../host/brightbeaker
// beside this benchmark).
inline std::string hostProgram() {
    if (const char* p = getenv("BB_HOST")) return p;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "host" / "brightbeaker")
        .string();
}

inline bool haveDisplay() { return getenv("DISPLAY") || getenv("WAYLAND_DISPLAY"); }

struct Child {
    double cpuSeconds = -1;
    long maxRssKib = 0;
    bool ok = false;  // exited with 0
};

inline Child runChild(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child c;
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) return c;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return c;
    c.cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                   static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    c.maxRssKib = ru.ru_maxrss;
    c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return c;
}

}  // namespace benchlaunch
