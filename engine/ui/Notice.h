// Notice.h — a small passing message at the bottom of the screen ("Copied to the clipboard"),
// the desktop stand-in for the toasts a phone shows.
//
// Contract:
//   - ShowNotice() puts one notice on screen for `seconds` of real time (it keeps counting while
//     the game is paused); a newer notice replaces the one showing. It lives in the running scene
//     and goes with it.
//   - InstallNoticeHandler() routes the application services' notices (Io::ShareText) here; call it
//     once at start-up, after the engine exists.
#pragma once

#include <string>

namespace Engine::UI {

// Where a notice stands unless told: its lower edge this many canvas units above the bottom.
inline constexpr float NoticeBottom = 300;
// Shows text in a passing notice near the bottom of the screen, its lower edge `bottom` canvas
// units above it (a screen whose buttons reach that low puts it below them). A detail (an address)
// goes on a line of its own below the text ("NoticeDetail"), never broken, shrunk to fit; the
// panel is then wider and taller.
void ShowNotice(const std::string& text, float seconds = 2.5f, float bottom = NoticeBottom,
                const std::string& detail = {});
// Makes Io::ShareText and other application notices appear through ShowNotice.
void InstallNoticeHandler();

}  // namespace Engine::UI
