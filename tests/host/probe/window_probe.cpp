// Looks at the game's window on an X display from outside, as a dock does,
// and acts on it as a user would:
//   window_probe [resize:WxH] [key:KEYSYM] [key:ctrl+q] [wait:MS] ...
// prints "class NAME CLASS", "icon WxH" and "size WxH" once the window is
// shown, then "size WxH" after each action. Exit 1 when no window came.
// "shown N" counts the windows mapped until then (the virtual display is
// the game's alone): a window made again at start flickers, so it should be
// one.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// SDL makes its window again for its renderer, so the one found may be gone
// by the next request: the request fails, the probe looks again.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

bool isGameWindow(Display* d, Window w) {
    char* name = nullptr;
    const bool game = XFetchName(d, w, &name) && name && strcmp(name, "Bright Beaker Playroom") == 0;
    if (name) XFree(name);
    return game;
}

Window findGameWindow(Display* d) {
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (isGameWindow(d, children[i]) && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

void printSize(Display* d, Window w) {
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    printf("size %dx%d\n", a.width, a.height);
    fflush(stdout);
}

void key(Display* d, Window w, KeySym sym, bool press, unsigned state) {
    XKeyEvent e{};
    e.type = press ? KeyPress : KeyRelease;
    e.display = d;
    e.window = w;
    e.root = DefaultRootWindow(d);
    e.same_screen = True;
    e.state = state;
    e.keycode = XKeysymToKeycode(d, sym);
    XSendEvent(d, w, True, press ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
}

}  // namespace

int main(int argc, char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    XSetErrorHandler(ignoreErrors);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    // Wait until one window has been shown for a second: the one that stays.
    Window w = 0;
    std::set<Window> shown;
    for (int tries = 0, same = 0; tries < 300 && same < 20; ++tries) {
        // Each top-level window mapped, however short it lived (it may be
        // gone before its name could be asked); the display is the game's alone.
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect) shown.insert(e.xmap.window);
        }
        const Window now = findGameWindow(d);
        if (now) shown.insert(now);
        same = now && now == w ? same + 1 : 0;
        w = now;
        usleep(50000);
    }
    if (!w) {
        printf("no window\n");
        return 1;
    }
    printf("shown %zu\n", shown.size());
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
        printf("class %s %s\n", hint.res_name, hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 2, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 2) {
        const long* v = reinterpret_cast<const long*>(data);
        printf("icon %ldx%ld\n", v[0], v[1]);
    }
    if (data) XFree(data);
    printSize(d, w);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (Window now = findGameWindow(d)) w = now;
        unsigned width, height;
        if (sscanf(a.c_str(), "resize:%ux%u", &width, &height) == 2) {
            XResizeWindow(d, w, width, height);
        } else if (a == "key:ctrl+q") {
            key(d, w, XK_Control_L, true, 0);
            key(d, w, XK_q, true, ControlMask);
            key(d, w, XK_q, false, ControlMask);
            key(d, w, XK_Control_L, false, ControlMask);
        } else if (a.rfind("key:", 0) == 0) {
            const KeySym sym = XStringToKeysym(a.c_str() + 4);
            key(d, w, sym, true, 0);
            key(d, w, sym, false, 0);
        } else if (a.rfind("wait:", 0) == 0) {
            usleep(static_cast<useconds_t>(atoi(a.c_str() + 5)) * 1000);
            continue;
        }
        XSync(d, False);
        usleep(400000);  // a few of the game's frames take it in
        if (findGameWindow(d) != w) {
            printf("gone\n");
            break;
        }
        printSize(d, w);
    }
    XCloseDisplay(d);
    return 0;
}
