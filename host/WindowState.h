// The window's size and full-screen state, kept between runs in the host's
// own small file under $XDG_CONFIG_HOME (the game's settings store is the
// game's): "size WxH" and "fullscreen yes|no", one a line.
#pragma once

#include <string>

namespace host {

struct WindowState {
    int width = 0, height = 0;  // the window's size when not full screen; 0: none kept
    bool fullscreen = false;
};

// $XDG_CONFIG_HOME/bright-beaker-playroom/window-state, else under ~/.config.
std::string windowStatePath();
// A missing file gives the defaults and no error; a bad one the defaults
// and one line saying what is wrong.
WindowState loadWindowState(const std::string& path, std::string& error);
// Written whole or not at all (a new file renamed over the old); false with
// the reason in `error`.
bool saveWindowState(const std::string& path, const WindowState& state, std::string& error);

}  // namespace host
