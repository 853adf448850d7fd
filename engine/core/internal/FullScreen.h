// FullScreen.h — the window host's full-screen switch (F11).
//
// Contract:
//   - Where a window manager takes full-screen requests, Toggle() uses SDL's desktop full screen.
//   - On an X server with no window manager that takes them (a bare server, a kiosk), nothing would
//     act on the request: the window would keep its size while SDL records the screen's, and the
//     view drawn at the screen's size would run off the window. There Toggle() moves and resizes
//     the window itself over its display, and back to where it was, so that what SDL reports is
//     what the window really is.
//   - After Toggle() the host reads the window's size again and fits the view to it.
#pragma once

#include <SDL.h>

namespace Engine::Internal {

class FullScreenSwitch {
public:
    // Switches the window between full screen and its windowed place (see the contract).
    void Toggle(SDL_Window* window);
    // True while the window is full screen (either way).
    bool On(SDL_Window* window) const;

private:
    bool _covering = false;  // full screen by covering the display (no window manager)
    SDL_Rect _windowed{};    // the window's place before it covered the display
};

// True when the window is shown by an X server whose window manager announces full-screen
// support (_NET_SUPPORTING_WM_CHECK and _NET_WM_STATE_FULLSCREEN among _NET_SUPPORTED), and for
// every other video driver, whose window system acts on SDL's request itself.
bool WindowManagerTakesFullScreen(SDL_Window* window);

}  // namespace Engine::Internal
