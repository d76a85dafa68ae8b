/*
 * Reads and writes a small text file with the window's size and full-screen state. Loading is all
 * or nothing: one line it cannot read gives the defaults and an error. Saving fills a temporary
 * file beside the target and renames it over the old one once the text is complete.
 */
#include "host/WindowState.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Settings.h"
#include "host/Options.h"

namespace host {

std::string windowStatePath() { return eng::Settings::userFolder("XDG_CONFIG_HOME", ".config") + "/window-state"; }

WindowState loadWindowState(const std::string& path, std::string& error) {
    error.clear();
    std::ifstream in(path);
    if (!in) return {};
    WindowState s;
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        std::istringstream words(line);
        std::string key, value, extra;
        if (!(words >> key) || key[0] == '#') continue;
        words >> value;
        // True for exactly one word after the key, so "fullscreen yes no" is an error.
        const bool one = !value.empty() && !(words >> extra);
        if (key == "size" && one && parseSize(value, s.width, s.height)) continue;
        if (key == "fullscreen" && one && (value == "yes" || value == "no")) {
            s.fullscreen = value == "yes";
            continue;
        }
        error = "window state " + path + ": line " + std::to_string(n) + " is not 'size WxH' or 'fullscreen yes|no'";
        return {};
    }
    return s;
}

bool saveWindowState(const std::string& path, const WindowState& state, std::string& error) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && !eng::makeDirs(path.substr(0, slash))) {
        error = "cannot create the folder of " + path + ": " + strerror(errno);
        return false;
    }
    const std::string temp = path + ".new";
    FILE* f = fopen(temp.c_str(), "w");
    if (!f) {
        error = "cannot write " + temp + ": " + strerror(errno);
        return false;
    }
    fprintf(f, "# Bright Beaker Playroom's window, as it was when the game last closed\n");
    // A size of 0 leaves the line out: parseSize refuses "0x0", and loading would then drop the
    // full-screen state as well.
    if (state.width > 0 && state.height > 0) fprintf(f, "size %dx%d\n", state.width, state.height);
    fprintf(f, "fullscreen %s\n", state.fullscreen ? "yes" : "no");
    // fflush hands the text to the system and fsync then asks for it on disk, before the rename
    // replaces the old file.
    const bool written = fflush(f) == 0 && fsync(fileno(f)) == 0;
    // fclose stands first so that the file is closed even when the flush failed; the rename runs
    // only if everything before it succeeded.
    if (fclose(f) != 0 || !written || rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace host
