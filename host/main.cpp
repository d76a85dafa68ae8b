// Bright Beaker Playroom on the desktop.
#include <chrono>
#include <cstdio>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "host/DesktopBridge.h"
#include "host/HostApp.h"
#include "host/Options.h"

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();  // before anything else, for the start-up time
    // A message box of the running game, in a process of its own.
    if (argc == 4 && std::string(argv[1]) == "--message-box") return host::showMessageBoxProcess(argv[2], argv[3]);
    host::Options options;
    const std::string error = host::parseOptions(argc, argv, options);
    if (!error.empty()) {
        fprintf(stderr, "brightbeaker: %s\n", error.c_str());
        return 2;
    }
    options.started = started;
#if defined(__GLIBC__)
    // glibc raises its mmap threshold each time a large block is freed, so
    // after the first scene switch a picture's pixels and a decoded clip
    // come from the heap, and what a switch lets go of stays resident
    // (ten levels: +17 % against +4 % with the threshold held here).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    if (options.version) {
        fputs(host::versionText().c_str(), stdout);
        return 0;
    }
    if (options.help) {
        fputs(host::usageText().c_str(), stdout);
        return 0;
    }
    return host::runHost(options);
}
