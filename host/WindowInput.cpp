#include "host/WindowInput.h"

namespace host {

using Kind = InputEvent::Kind;

void WindowInput::touch(Kind k, int id, float wx, float wy, std::vector<InputEvent>& out) const {
    // The game sees the launch frame size; a resized window is scaled back.
    InputEvent e;
    e.kind = k;
    e.id = id;
    e.x = winW_ > 0 ? wx * frameW_ / winW_ : wx;
    e.y = winH_ > 0 ? wy * frameH_ / winH_ : wy;
    out.push_back(e);
}

void WindowInput::translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
    InputEvent e;
    switch (ev.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                // A browser tab that is hidden or shown comes as HIDDEN and SHOWN.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_FOCUS_LOST: e.kind = Kind::Background; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED: e.kind = Kind::Foreground; break;
                default: return;
            }
            // One leaving or return of the window sends two of these (focus
            // and minimise): one transition each, the copy dropped here, so
            // the host can pass every foreground it is given to the game.
            if (lastWindowState_ == static_cast<int>(e.kind)) break;
            lastWindowState_ = static_cast<int>(e.kind);
            out.push_back(e);
            break;
        case SDL_KEYDOWN: {
            if (ev.key.repeat) break;
            const SDL_Scancode sc = ev.key.keysym.scancode;
            if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_BACKSPACE || sc == SDL_SCANCODE_AC_BACK) {
                e.kind = Kind::Back;
                out.push_back(e);
#ifndef __EMSCRIPTEN__
                // In the page these are the browser's own keys.
            } else if (sc == SDL_SCANCODE_F11) {
                toggleFullscreen_ = true;
            } else if (ev.key.keysym.sym == SDLK_q && (ev.key.keysym.mod & KMOD_CTRL)) {
                quit_ = true;  // the key marked Q in the keyboard's own layout
#endif
            } else if (hostKeys_ && sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F4) {
                static const char* const methods[] = {"ScaleMyView", "ScaleMyView", "isAdColonyAdAvailable",
                                                      "AdColonyVideoShown"};
                static const char* const args[] = {"89", "99", "", ""};
                const int i = sc - SDL_SCANCODE_F1;
                e.kind = Kind::Host;
                e.method = methods[i];
                e.arg = args[i];
                out.push_back(e);
            }
            break;
        }
        // The mouse is finger 0; SDL's mouse copies of real fingers are not.
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            mouseDown_ = true;
            touch(Kind::Down, 0, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), out);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touch(Kind::Move, 0, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y), out);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            touch(Kind::Up, 0, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), out);
            break;
        case SDL_FINGERDOWN: {
            const auto key = std::make_pair(ev.tfinger.touchId, ev.tfinger.fingerId);
            if (fingers_.count(key)) break;
            // Small ids, the mouse keeping 0: the lowest one free.
            int id = 1;
            for (bool taken = true; taken;) {
                taken = false;
                for (const auto& kv : fingers_)
                    if (kv.second == id) {
                        taken = true;
                        ++id;
                        break;
                    }
            }
            fingers_[key] = id;
            touch(Kind::Down, id, ev.tfinger.x * winW_, ev.tfinger.y * winH_, out);
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = fingers_.find(std::make_pair(ev.tfinger.touchId, ev.tfinger.fingerId));
            if (it == fingers_.end()) break;
            const bool up = ev.type == SDL_FINGERUP;
            touch(up ? Kind::Up : Kind::Move, it->second, ev.tfinger.x * winW_, ev.tfinger.y * winH_, out);
            if (up) fingers_.erase(it);
            break;
        }
        default: break;
    }
}

}  // namespace host
