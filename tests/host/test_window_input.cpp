// SDL events of a window turned into the game's input.
#include <gtest/gtest.h>

#include <vector>

#include "host/WindowInput.h"

using namespace host;
using Kind = InputEvent::Kind;

namespace {

// Motion and button events use different members of the SDL_Event union, so the type decides which
// one is filled; `button` is ignored for motion. A `which` of SDL_TOUCH_MOUSEID marks a mouse
// event that SDL made from a touch.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// `x` and `y` are fractions of the window from 0 to 1, not pixels. `id` is SDL's own number for
// the finger and can be large.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Fills only the scancode. The keycode and modifiers stay 0, so a test of a shortcut has to set
// them itself.
SDL_Event key(SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Window events share one SDL type; what happened is in the `event` field.
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

}  // namespace

TEST(WindowInput, MouseIsFingerZeroOnlyWhileTheLeftButtonIsDown) {
    WindowInput in(1024, 768);
    // Window and frame are the same size here, so positions must come through unchanged.
    in.setWindowSize(1024, 768);
    std::vector<InputEvent> out;
    in.translate(mouse(SDL_MOUSEMOTION, 5, 5), out);                       // hovering: nothing
    in.translate(mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT), out);  // other buttons: nothing
    in.translate(mouse(SDL_MOUSEBUTTONDOWN, 10, 20), out);
    in.translate(mouse(SDL_MOUSEMOTION, 30, 40), out);
    in.translate(mouse(SDL_MOUSEMOTION, 31, 41, 0, SDL_TOUCH_MOUSEID), out);  // a finger's mouse copy
    in.translate(mouse(SDL_MOUSEBUTTONUP, 30, 40), out);
    in.translate(mouse(SDL_MOUSEMOTION, 50, 50), out);
    // Seven events go in and three come out: press, drag and release. A touch copy let through
    // would add a fourth. ASSERT stops the test before the indexing below could run past the end.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, Kind::Down);
    EXPECT_EQ(out[1].kind, Kind::Move);
    EXPECT_EQ(out[2].kind, Kind::Up);
    for (const InputEvent& e : out) EXPECT_EQ(e.id, 0);
    EXPECT_EQ(out[0].x, 10);
    EXPECT_EQ(out[0].y, 20);
    EXPECT_EQ(out[2].x, 30);
    EXPECT_EQ(out[2].y, 40);
}

TEST(WindowInput, ResizedWindowIsScaledBackToTheLaunchFrame) {
    // The constructor takes the launch frame and setWindowSize the present window. Each axis has
    // its own factor: 1280 / 640 = 2 and 720 / 480 = 1.5, so the press at (320, 120) becomes (640,
    // 180).
    WindowInput in(1280, 720);
    in.setWindowSize(640, 480);
    std::vector<InputEvent> out;
    in.translate(mouse(SDL_MOUSEBUTTONDOWN, 320, 120), out);
    // Fractions are multiplied by the frame alone: 0.25 x 1280 = 320 and 0.5 x 720 = 360. The
    // window's size plays no part.
    in.translate(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0].x, 640);
    EXPECT_FLOAT_EQ(out[0].y, 180);
    EXPECT_FLOAT_EQ(out[1].x, 320);  // normalised finger positions land on the same frame pixels
    EXPECT_FLOAT_EQ(out[1].y, 360);
}

// Id 0 belongs to the mouse, so fingers count from 1. An id is held from down to up and can then
// be given out again.
TEST(WindowInput, FingersGetTheLowestFreeSmallIds) {
    WindowInput in(1024, 768);
    in.setWindowSize(1024, 768);
    std::vector<InputEvent> out;
    in.translate(finger(SDL_FINGERDOWN, 9001, 0.1f, 0.1f), out);   // id 1
    in.translate(finger(SDL_FINGERDOWN, 42, 0.2f, 0.2f), out);     // id 2
    in.translate(finger(SDL_FINGERMOTION, 9001, 0.3f, 0.3f), out); // 1 moves
    in.translate(finger(SDL_FINGERUP, 9001, 0.3f, 0.3f), out);     // 1 frees
    // Finger 42 still holds id 2, so the lowest free id is 1 and not 3.
    in.translate(finger(SDL_FINGERDOWN, 5, 0.4f, 0.4f), out);      // takes 1 again
    in.translate(finger(SDL_FINGERMOTION, 12345, 0.5f, 0.5f), out); // never down: nothing
    in.translate(finger(SDL_FINGERUP, 42, 0.2f, 0.2f), out);
    // Six results for seven events, as the motion of the unknown finger leaves none.
    const std::vector<std::pair<Kind, int>> want = {
        {Kind::Down, 1}, {Kind::Down, 2}, {Kind::Move, 1}, {Kind::Up, 1}, {Kind::Down, 1}, {Kind::Up, 2}};
    ASSERT_EQ(out.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(out[i].kind, want[i].first) << i;
        EXPECT_EQ(out[i].id, want[i].second) << i;
    }
}

TEST(WindowInput, KeysAndWindowStates) {
    // One event and the single InputEvent it must give; `method` and `arg` are filled only for
    // Host messages.
    struct Case {
        SDL_Event event;
        Kind kind;
        const char* method;
        const char* arg;
    };
    const Case cases[] = {
        {key(SDL_SCANCODE_ESCAPE), Kind::Back, "", ""},
        {key(SDL_SCANCODE_BACKSPACE), Kind::Back, "", ""},
        {key(SDL_SCANCODE_AC_BACK), Kind::Back, "", ""},
        {key(SDL_SCANCODE_F1), Kind::Host, "ScaleMyView", "89"},
        {key(SDL_SCANCODE_F2), Kind::Host, "ScaleMyView", "99"},
        {key(SDL_SCANCODE_F3), Kind::Host, "isAdColonyAdAvailable", ""},
        {key(SDL_SCANCODE_F4), Kind::Host, "AdColonyVideoShown", ""},
        {window(SDL_WINDOWEVENT_MINIMIZED), Kind::Background, "", ""},
        {window(SDL_WINDOWEVENT_FOCUS_LOST), Kind::Background, "", ""},
        {window(SDL_WINDOWEVENT_RESTORED), Kind::Foreground, "", ""},
        {window(SDL_WINDOWEVENT_FOCUS_GAINED), Kind::Foreground, "", ""},
        {window(SDL_WINDOWEVENT_HIDDEN), Kind::Background, "", ""},  // a browser tab hidden
        {window(SDL_WINDOWEVENT_SHOWN), Kind::Foreground, "", ""},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh object: the minimized and focus-lost rows both mean Background,
        // and a shared one would swallow the second as no change. The Foreground rows also show
        // that a fresh object reports coming back without having seen it leave. Host keys are on
        // for the F1 to F4 rows.
        WindowInput in(1024, 768, /*hostKeys=*/true);
        std::vector<InputEvent> out;
        in.translate(c.event, out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, c.kind);
        EXPECT_EQ(out[0].method, c.method);
        EXPECT_EQ(out[0].arg, c.arg);
    }
    // Leaving and coming back send two events each: one transition each.
    {
        WindowInput in(1024, 768);
        std::vector<InputEvent> out;
        // Lost and minimized give one Background, restored and gained one Foreground, and the last
        // two one each: four from six.
        for (auto ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                        SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED})
            in.translate(window(ev), out);
        ASSERT_EQ(out.size(), 4u);
        // Even places are departures and odd ones returns.
        for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].kind, i % 2 ? Kind::Foreground : Kind::Background) << i;
    }
    // A held key repeats; the Back key must not.
    WindowInput in(1024, 768);
    std::vector<InputEvent> out;
    in.translate(key(SDL_SCANCODE_ESCAPE, true), out);
    in.translate(key(SDL_SCANCODE_A), out);
    in.translate(window(SDL_WINDOWEVENT_MOVED), out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(in.quitRequested());
    // Closing the program is not read from `out` but asked for with quitRequested(), which was
    // still false after the keys above.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    in.translate(quit, out);
    EXPECT_TRUE(in.quitRequested());
}

// The host-message keys pop up the phone host's dialogs: a developer asks
// for them (--host-keys), a child never gets them. F11 and Ctrl+Q are the
// host's own and reach the game as nothing.
TEST(WindowInput, HostKeysOnlyWhenAskedForAndTheHostsOwnKeys) {
    // The third argument is left out, so host keys are off by default, and the keys that gave Host
    // messages in the test above must give nothing.
    WindowInput player(1024, 768);
    std::vector<InputEvent> out;
    for (SDL_Scancode f : {SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F3, SDL_SCANCODE_F4})
        player.translate(key(f), out);
    EXPECT_TRUE(out.empty());

    // Taking the toggle also clears it: false before F11, true once after it, then false again.
    EXPECT_FALSE(player.takeFullscreenToggle());
    player.translate(key(SDL_SCANCODE_F11), out);
    EXPECT_TRUE(player.takeFullscreenToggle());
    EXPECT_FALSE(player.takeFullscreenToggle()) << "one press, one toggle";

    // Either Ctrl key works with Q; Q alone and Ctrl with another letter must not quit.
    const struct {
        SDL_Keycode sym;
        Uint16 mod;
        bool quits;
    } quitKeys[] = {{SDLK_q, KMOD_LCTRL, true}, {SDLK_q, KMOD_RCTRL, true}, {SDLK_q, KMOD_NONE, false},
                    {SDLK_w, KMOD_LCTRL, false}};
    for (const auto& q : quitKeys) {
        // A new object for each row, so that a quit asked for by the first two cannot carry over
        // into the two that must not quit.
        WindowInput in(1024, 768);
        // key() sets only the scancode, so the keycode and modifiers are added here, as a real key
        // event carries all three.
        SDL_Event e = key(SDL_GetScancodeFromKey(q.sym));
        e.key.keysym.sym = q.sym;
        e.key.keysym.mod = q.mod;
        in.translate(e, out);
        EXPECT_EQ(in.quitRequested(), q.quits) << SDL_GetKeyName(q.sym) << " mod " << q.mod;
    }
    // `out` has collected everything since the top of the test, so this covers F11 and the Ctrl
    // combinations as well.
    EXPECT_TRUE(out.empty());
}
