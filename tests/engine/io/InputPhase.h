// InputPhase.h — the letter the key and gamepad tests write one button's frame as.
#pragma once

// 'P' pressed (and held), 'H' held, 'R' released, '.' up, '?' for a combination that must never
// show.
constexpr char PhaseLetter(bool pressed, bool held, bool released) {
    if (pressed) return held ? 'P' : '?';
    if (released) return held ? '?' : 'R';
    return held ? 'H' : '.';
}
