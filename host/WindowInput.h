// What the window's SDL events mean to the game: touches in the launch
// frame's pixels, the Back key, background and foreground, host messages
// (F1 to F4, only when asked for: they are a developer's keys); and to the
// host: F11 for full screen, Ctrl+Q or closing the window to quit.
#pragma once

#include <SDL.h>

#include <map>
#include <utility>
#include <vector>

#include "host/InputScript.h"

namespace host {

class WindowInput {
public:
    WindowInput(int frameW, int frameH, bool hostKeys = false)
        : frameW_(frameW), frameH_(frameH), hostKeys_(hostKeys) {}
    // The window's current size in window coordinates (it may be resized).
    void setWindowSize(int w, int h) {
        winW_ = w;
        winH_ = h;
    }
    // Appends the game's events for one SDL event; frames are left at 0.
    void translate(const SDL_Event& ev, std::vector<InputEvent>& out);
    bool quitRequested() const { return quit_; }
    // Whether F11 was pressed since the last call.
    bool takeFullscreenToggle() {
        const bool t = toggleFullscreen_;
        toggleFullscreen_ = false;
        return t;
    }

private:
    void touch(InputEvent::Kind k, int id, float wx, float wy, std::vector<InputEvent>& out) const;

    int frameW_, frameH_;
    bool hostKeys_;
    int winW_ = 0, winH_ = 0;
    bool mouseDown_ = false;
    bool quit_ = false;
    bool toggleFullscreen_ = false;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    int lastWindowState_ = -1;  // the Kind of the last background or foreground sent
};

}  // namespace host
