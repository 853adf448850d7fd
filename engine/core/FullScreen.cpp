// FullScreen.cpp — the full-screen switch, and whether a window manager takes the request.
#include "core/internal/FullScreen.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <vector>

#include "platform/Log.h"

#ifdef BV_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace Engine::Internal {

namespace {

#ifdef BV_HAVE_X11
// The root window's property `name` as a list of 32-bit items of type `type` (empty when unset).
std::vector<unsigned long> RootProperty(Display* d, const char* name, Atom type) {
    std::vector<unsigned long> out;
    const Atom property = XInternAtom(d, name, True);
    if (property == None) return out;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), property, 0, 4096, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data && actual == type && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);  // 32-bit items come as longs
        out.assign(items, items + count);
    }
    if (data) XFree(data);
    return out;
}

// A window manager's check window must exist: a manager that left without removing the
// property would otherwise count.
bool CheckWindowExists(Display* d, Window w) {
    XWindowAttributes a;
    // A missing window raises BadWindow through the error handler: keep it quiet.
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSync(d, False);
    const Status found = XGetWindowAttributes(d, w, &a);
    XSync(d, False);
    XSetErrorHandler(previous);
    return found != 0;
}
#endif

}  // namespace

bool WindowManagerTakesFullScreen(SDL_Window* window) {
#ifdef BV_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    const auto check = RootProperty(d, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty() || !CheckWindowExists(d, Window(check[0]))) return false;
    const Atom fullScreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", True);
    if (fullScreen == None) return false;
    const auto supported = RootProperty(d, "_NET_SUPPORTED", XA_ATOM);
    return std::find(supported.begin(), supported.end(), fullScreen) != supported.end();
#else
    (void)window;
    return true;
#endif
}

bool FullScreenSwitch::On(SDL_Window* window) const {
    return _covering || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void FullScreenSwitch::Toggle(SDL_Window* window) {
    if (_covering) {
        SDL_SetWindowSize(window, _windowed.w, _windowed.h);
        SDL_SetWindowPosition(window, _windowed.x, _windowed.y);
        _covering = false;
        return;
    }
    if (On(window)) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    SDL_Rect display;
    if (!WindowManagerTakesFullScreen(window) &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) == 0) {
        SDL_GetWindowPosition(window, &_windowed.x, &_windowed.y);
        SDL_GetWindowSize(window, &_windowed.w, &_windowed.h);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
        _covering = true;
        Log("window: no window manager takes full-screen requests: the window covers the display");
        return;
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace Engine::Internal
