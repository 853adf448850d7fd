#include "Clips.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

namespace SoundGen {
namespace {

// The palette: one key (C major, mostly its pentatonic notes), instruments built on two-operator FM or
// additive sines — a mallet for plucks, a bell for sparkles, a soft lead and a pad for phrases — plus
// filtered noise. Notes are MIDI numbers.
constexpr double C4 = 60, E4 = 64, F4 = 65, Fs4 = 66, G4 = 67;
constexpr double C5 = 72, E5 = 76, G5 = 79, A5 = 81, B5 = 83;
constexpr double C6 = 84, D6 = 86, E6 = 88, G6 = 91, A6 = 93, C7 = 96, D7 = 98, E7 = 100, G7 = 103;
constexpr double C3 = 48, G3 = 55;  // only under a lead, never alone

// A note at `start` seconds: MIDI pitch, length and peak level; the instruments below give it
// its colour.
Tone Note(double start, double midi, double duration, double gain) {
    Tone t;
    t.start = start;
    t.duration = duration;
    t.hz = NoteHz(midi);
    t.gain = gain;
    return t;
}

// A marimba-like pluck: a bright FM attack that settles into a near-sine body.
Tone Mallet(double start, double midi, double duration, double gain, double decay = 0.16) {
    Tone t = Note(start, midi, duration, gain);
    t.ratio = 3.0;
    t.index = 2.2;
    t.indexEnd = 0.0;
    t.indexTau = 0.018;
    t.harmonic2 = 0.12;
    t.env = {0.002, decay, 0.03};
    return t;
}

// A glassy bell: an inharmonic modulator (3.5×) whose sparkle fades slower than a mallet's.
Tone Bell(double start, double midi, double duration, double gain, double decay = 0.3) {
    Tone t = Note(start, midi, duration, gain);
    t.ratio = 3.5;
    t.index = 1.8;
    t.indexEnd = 0.15;
    t.indexTau = 0.09;
    t.env = {0.002, decay, 0.05};
    return t;
}

// A soft sustained lead with a light vibrato, for melodic phrases.
Tone Lead(double start, double midi, double duration, double gain) {
    Tone t = Note(start, midi, duration, gain);
    t.ratio = 1.0;
    t.index = 1.6;
    t.indexEnd = 0.7;
    t.indexTau = 0.08;
    t.vibratoHz = 5.5;
    t.vibratoSemitones = 0.1;
    t.env = {0.012, 0.0, std::min(0.08, duration * 0.4)};
    return t;
}

// A warm additive pad chord note (sine with a little 2nd and 3rd harmonic), slow in and out.
Tone PadNote(double start, double midi, double duration, double gain) {
    Tone t = Note(start, midi, duration, gain);
    t.harmonic2 = 0.25;
    t.harmonic3 = 0.08;
    t.vibratoHz = 4.0;
    t.vibratoSemitones = 0.05;
    t.env = {0.06, 0.0, duration * 0.6};
    return t;
}

NoiseBurst Hiss(double start, double duration, FilterKind kind, double cutoff, double cutoffEnd, double q,
                Envelope env, double gain, uint64_t seed) {
    NoiseBurst n;
    n.start = start;
    n.duration = duration;
    n.kind = kind;
    n.cutoff = cutoff;
    n.cutoffEnd = cutoffEnd;
    n.q = q;
    n.env = env;
    n.gain = gain;
    n.seed = seed;
    return n;
}

// 0: a soft rounded pop (sine with a quick downward blip); also the multi-ball item.
Buffer Button() {
    Buffer b = MakeBuffer(0.1);
    Tone body;
    body.duration = 0.1;
    body.hz = NoteHz(C6);
    body.hzEnd = NoteHz(G5);
    body.glide = 0.035;
    body.ratio = 2.0;
    body.index = 1.2;
    body.indexTau = 0.006;
    body.env = {0.0015, 0.022, 0.02};
    AddTone(b, body);
    Tone low = body;
    low.hz = NoteHz(C5);
    low.hzEnd = NoteHz(G4);
    low.index = 0.0;
    low.env = {0.002, 0.03, 0.02};
    low.gain = 0.5;
    AddTone(b, low);
    return b;
}

// 1: the fireball leaving — a rising, crackling whoosh over a growling low tone.
Buffer Fireball() {
    Buffer b = MakeBuffer(0.5);
    NoiseBurst whoosh = Hiss(0.0, 0.5, FilterKind::Bandpass, 350.0, 2600.0, 1.4, {0.07, 0.2, 0.12}, 1.6, 11);
    AddNoise(b, whoosh);
    NoiseBurst crackle =
        Hiss(0.02, 0.46, FilterKind::Highpass, 2500.0, 4000.0, 0.8, {0.03, 0.18, 0.1}, 0.35, 12);
    crackle.crackle = 1.0;
    AddNoise(b, crackle);
    Tone growl;
    growl.duration = 0.45;
    growl.hz = 98.0;
    growl.hzEnd = 196.0;
    growl.glide = 0.3;
    growl.ratio = 0.5;
    growl.index = 2.5;
    growl.indexEnd = 1.0;
    growl.indexTau = 0.15;
    growl.env = {0.03, 0.18, 0.12};
    growl.gain = 0.45;
    AddTone(b, growl);
    LowpassInPlace(b, 9000.0);  // fire should roar, not hiss
    return b;
}

// 2: the blow-up — a crack, a falling sub thump and a darkening rumble.
Buffer BlowUp() {
    Buffer b = MakeBuffer(0.85);
    Tone thump;
    thump.duration = 0.6;
    thump.hz = 130.0;
    thump.hzEnd = 38.0;
    thump.glide = 0.22;
    thump.env = {0.002, 0.16, 0.15};
    thump.gain = 1.0;
    AddTone(b, thump);
    AddNoise(b, Hiss(0.0, 0.85, FilterKind::Lowpass, 3200.0, 160.0, 0.9, {0.003, 0.22, 0.3}, 1.1, 21));
    AddNoise(b, Hiss(0.0, 0.06, FilterKind::Bandpass, 2400.0, 1200.0, 0.9, {0.001, 0.015, 0.02}, 0.7, 22));
    NoiseBurst debris = Hiss(0.05, 0.7, FilterKind::Bandpass, 1800.0, 700.0, 1.2, {0.02, 0.2, 0.25}, 0.3, 23);
    debris.crackle = 0.9;
    AddNoise(b, debris);
    return b;
}

// 3: extra balls — two quick rising mallet notes (G5 to C6) with a bell sparkle on top.
Buffer ExtraBalls() {
    Buffer b = MakeBuffer(0.34);
    AddTone(b, Mallet(0.0, G5, 0.16, 0.8, 0.07));
    AddTone(b, Mallet(0.07, C6, 0.27, 1.0, 0.1));
    AddTone(b, Bell(0.07, C7, 0.27, 0.18, 0.08));
    return b;
}

// 4: power ball — a wobbling upward charge that ends on a bright octave.
Buffer PowerBall() {
    Buffer b = MakeBuffer(0.38);
    Tone charge;
    charge.duration = 0.38;
    charge.hz = NoteHz(C4);
    charge.hzEnd = NoteHz(C6);
    charge.glide = 0.26;
    charge.ratio = 1.0;
    charge.index = 1.3;
    charge.indexEnd = 1.3;
    charge.vibratoHz = 16.0;
    charge.vibratoSemitones = 0.35;
    charge.harmonic2 = 0.3;
    charge.env = {0.012, 0.0, 0.1};
    charge.gain = 0.7;
    AddTone(b, charge);
    Tone sub = charge;
    sub.ratio = 2.0;
    sub.index = 0.6;
    sub.indexEnd = 0.6;
    sub.hz *= 1.005;  // slight detune: a wider, chorused charge
    sub.hzEnd *= 1.005;
    sub.gain = 0.35;
    AddTone(b, sub);
    return b;
}

// 5: laser — a fast zapping downward sweep, two slightly detuned voices.
Buffer Laser() {
    Buffer b = MakeBuffer(0.26);
    for (int v = 0; v < 2; ++v) {
        Tone zap;
        zap.duration = 0.26;
        zap.hz = v == 0 ? 1900.0 : 1930.0;
        zap.hzEnd = v == 0 ? 240.0 : 250.0;
        zap.glide = 0.2;
        zap.ratio = 0.5;
        zap.index = 2.6;
        zap.indexEnd = 0.8;
        zap.indexTau = 0.07;
        zap.env = {0.002, 0.1, 0.05};
        zap.gain = v == 0 ? 0.7 : 0.4;
        AddTone(b, zap);
    }
    return b;
}

// 6: floor bounce — a springy "boing" rising under a fast pitch wobble, with a soft thud.
Buffer FloorBounce() {
    Buffer b = MakeBuffer(0.45);
    Tone boing;
    boing.duration = 0.45;
    boing.hz = NoteHz(G4);  // high enough for a phone speaker, which has little below 300 Hz
    boing.hzEnd = NoteHz(G5);
    boing.glide = 0.3;
    boing.ratio = 1.0;
    boing.index = 1.4;
    boing.indexEnd = 0.3;
    boing.indexTau = 0.08;
    boing.vibratoHz = 13.0;
    boing.vibratoSemitones = 1.2;
    boing.env = {0.005, 0.17, 0.1};
    AddTone(b, boing);
    Tone thud;
    thud.duration = 0.12;
    thud.hz = 110.0;
    thud.hzEnd = 70.0;
    thud.env = {0.002, 0.04, 0.04};
    thud.gain = 0.6;
    AddTone(b, thud);
    return b;
}

// 7: launch — a short airy "thwip" with a rising blip.
Buffer Launch() {
    Buffer b = MakeBuffer(0.13);
    AddNoise(b, Hiss(0.0, 0.12, FilterKind::Bandpass, 700.0, 4200.0, 2.0, {0.004, 0.035, 0.03}, 1.4, 71));
    Tone blip;
    blip.duration = 0.1;
    blip.hz = NoteHz(G5);
    blip.hzEnd = NoteHz(G6);
    blip.glide = 0.05;
    blip.env = {0.002, 0.03, 0.03};
    blip.gain = 0.45;
    AddTone(b, blip);
    return b;
}

// 8: star earned — a quick upward bell arpeggio E6, G6, C7.
Buffer Star() {
    Buffer b = MakeBuffer(0.5);
    const double notes[] = {E6, G6, C7};
    for (int i = 0; i < 3; ++i) AddTone(b, Bell(0.06 * i, notes[i], 0.5 - 0.06 * i, 0.7 + 0.15 * i, 0.14));
    AddTone(b, Mallet(0.12, C6, 0.35, 0.4, 0.12));
    ReverbInPlace(b, 0.6, 0.25);
    EdgeFade(b, 0.0, 0.12);
    return b;
}

// 9: stage failed — the lead slides down in semitones to a drooping, wavering last note.
Buffer StageFailed() {
    Buffer b = MakeBuffer(1.5);
    const double notes[] = {G4, Fs4, F4};
    for (int i = 0; i < 3; ++i) {
        Tone t = Lead(0.26 * i, notes[i], 0.24, 0.8);
        t.hzEnd = t.hz * 0.985;  // each note sags a little: "wah"
        AddTone(b, t);
    }
    Tone last = Lead(0.78, E4, 0.66, 0.85);
    last.hzEnd = last.hz * 0.94;
    last.glide = 0.6;
    last.vibratoHz = 6.0;
    last.vibratoSemitones = 0.35;
    last.env = {0.012, 0.0, 0.35};
    AddTone(b, last);
    AddTone(b, PadNote(0.78, C3, 0.66, 0.35));
    ReverbInPlace(b, 0.8, 0.25);
    EdgeFade(b, 0.0, 0.3);
    return b;
}

// 10: endless game over — a calm falling C major arpeggio that settles on a low open fifth.
Buffer GameOver() {
    Buffer b = MakeBuffer(1.9);
    const double notes[] = {C6, G5, E5, C5};
    for (int i = 0; i < 4; ++i) AddTone(b, Mallet(0.16 * i, notes[i], 0.5, 0.8, 0.2));
    AddTone(b, Lead(0.64, C4, 1.0, 0.45));
    AddTone(b, PadNote(0.64, C3, 1.15, 0.45));
    AddTone(b, PadNote(0.64, G3, 1.15, 0.3));
    ReverbInPlace(b, 0.9, 0.3);
    EdgeFade(b, 0.0, 0.35);
    return b;
}

// 11: a brick at the alert line — a two-tone warning beep (A5, E5) twice, clear but not harsh.
Buffer Alert() {
    Buffer b = MakeBuffer(0.45);
    const double notes[] = {A5, E5, A5, E5};
    for (int i = 0; i < 4; ++i) {
        Tone beep;
        beep.start = 0.11 * i;
        beep.duration = 0.1;
        beep.hz = NoteHz(notes[i]);
        beep.ratio = 1.0;
        beep.index = 1.1;
        beep.indexEnd = 1.1;
        beep.env = {0.006, 0.0, 0.03};
        beep.gain = 0.8;
        AddTone(b, beep);
    }
    return b;
}

// 12: all stages cleared — a rising fanfare run into a full, shimmering C major chord.
Buffer AllClear() {
    Buffer b = MakeBuffer(2.45);
    const double run[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i) {
        AddTone(b, Mallet(0.11 * i, run[i], 0.3, 0.7, 0.12));
        AddTone(b, Lead(0.11 * i, run[i], 0.12, 0.35));
    }
    const double chord[] = {C5, E5, G5, C6};
    for (double n : chord) AddTone(b, Lead(0.48, n, 1.5, 0.3));
    AddTone(b, PadNote(0.48, C4, 1.9, 0.5));
    AddTone(b, PadNote(0.48, C3, 1.9, 0.4));
    const double sparkle[] = {C7, E7, G7, E7, C7, G6};
    for (int i = 0; i < 6; ++i) AddTone(b, Bell(0.5 + 0.09 * i, sparkle[i], 0.6, 0.22, 0.2));
    ReverbInPlace(b, 1.1, 0.3);
    EdgeFade(b, 0.0, 0.4);
    return b;
}

// 13: reward granted — a coin-like B5 to E6 hop, then a soft falling sparkle.
Buffer Reward() {
    Buffer b = MakeBuffer(0.62);
    AddTone(b, Bell(0.0, B5, 0.09, 0.7, 0.06));
    AddTone(b, Mallet(0.0, B5, 0.09, 0.6, 0.06));
    AddTone(b, Bell(0.075, E6, 0.54, 0.8, 0.16));
    AddTone(b, Mallet(0.075, E6, 0.4, 0.6, 0.12));
    const double sparkle[] = {E7, D7, C7, A6};
    for (int i = 0; i < 4; ++i) AddTone(b, Bell(0.16 + 0.05 * i, sparkle[i], 0.3, 0.15, 0.08));
    ReverbInPlace(b, 0.5, 0.2);
    EdgeFade(b, 0.0, 0.12);
    return b;
}

// The brick impact: a soft woody "tok" — a short low-passed mallet with a tiny noise tick. Played
// dozens of times a second, so it is short, dark and tuned to the pentatonic (E5, G5, A5).
Buffer BrickHitAt(double midi, uint64_t seed) {
    Buffer b = MakeBuffer(0.075);
    Tone tok = Mallet(0.0, midi, 0.075, 1.0, 0.016);
    tok.index = 1.2;
    tok.indexTau = 0.005;
    tok.harmonic2 = 0.0;
    tok.hzEnd = tok.hz * 0.93;
    tok.glide = 0.03;
    tok.env = {0.0012, 0.016, 0.02};
    AddTone(b, tok);
    Tone body = tok;
    body.hz = NoteHz(midi - 12);
    body.hzEnd = body.hz * 0.95;
    body.index = 0.0;
    body.env = {0.0015, 0.022, 0.02};
    body.gain = 0.6;
    AddTone(b, body);
    AddNoise(b,
             Hiss(0.0, 0.02, FilterKind::Bandpass, 2200.0, 1500.0, 1.0, {0.0008, 0.003, 0.008}, 0.5, seed));
    LowpassInPlace(b, 4500.0);
    return b;
}

Buffer BrickHit0() {
    return BrickHitAt(G5, 31);
}
Buffer BrickHit1() {
    return BrickHitAt(E5, 32);
}
Buffer BrickHit2() {
    return BrickHitAt(A5, 33);
}

// The stage-won jingle: a quick G-C-E-G climb landing on a bright held C6 over the triad.
Buffer Win() {
    Buffer b = MakeBuffer(2.1);
    const double run[] = {G4, C5, E5, G5};
    for (int i = 0; i < 4; ++i) AddTone(b, Mallet(0.09 * i, run[i], 0.28, 0.75, 0.1));
    AddTone(b, Lead(0.36, C6, 1.1, 0.45));
    AddTone(b, Bell(0.36, C6, 1.2, 0.35, 0.35));
    AddTone(b, PadNote(0.36, C4, 1.5, 0.35));
    AddTone(b, PadNote(0.36, E4, 1.5, 0.25));
    AddTone(b, PadNote(0.36, G4, 1.5, 0.25));
    AddTone(b, Bell(0.62, G6, 0.8, 0.15, 0.2));
    AddTone(b, Bell(0.74, C7, 0.8, 0.12, 0.2));
    ReverbInPlace(b, 1.0, 0.3);
    EdgeFade(b, 0.0, 0.35);
    return b;
}

// The menu click: a lighter, crisper tick than the in-play button.
Buffer MenuClick() {
    Buffer b = MakeBuffer(0.055);
    Tone tick;
    tick.duration = 0.055;
    tick.hz = NoteHz(G6);
    tick.hzEnd = NoteHz(D6);
    tick.glide = 0.02;
    tick.env = {0.001, 0.01, 0.015};
    AddTone(b, tick);
    Tone low = tick;
    low.hz = NoteHz(G5);
    low.hzEnd = NoteHz(D6 - 12);
    low.env = {0.0015, 0.014, 0.015};
    low.gain = 0.6;
    AddTone(b, low);
    return b;
}

}  // namespace

double LoudnessTarget(ClipKind kind) {
    switch (kind) {
        case ClipKind::Effect:
            return -18.0;
        case ClipKind::Jingle:
            return -20.0;  // longer phrases sound louder at equal level
        case ClipKind::Ui:
            return -20.0;
        case ClipKind::Frequent:
            return -26.0;  // many per second: it must sit under everything else
    }
    return -18.0;
}

const std::vector<ClipEntry>& AllClips() {
    static const std::vector<ClipEntry> clips = {
        {"Button", "Audio/00_button.wav", "every button press, and the multi-ball item", ClipKind::Ui, 0.5,
         Button},
        {"FireBall", "Audio/01_fireball.wav", "a ball enters a fireball item", ClipKind::Effect, 0.5,
         Fireball},
        {"BlowUp", "Audio/02_blowup.wav", "a ball enters a blow-up item", ClipKind::Effect, 0.9, BlowUp},
        {"ExtraBalls", "Audio/03_extraballs.wav", "a ball enters an extra-ball item", ClipKind::Effect, 0.5,
         ExtraBalls},
        {"PowerBall", "Audio/04_powerball.wav", "a ball takes a power-ball charge", ClipKind::Effect, 0.5,
         PowerBall},
        {"Laser", "Audio/05_laser.wav", "laser beam (spare: laser items play the button clip)",
         ClipKind::Effect, 0.5, Laser},
        {"FloorBounce", "Audio/06_floorbounce.wav", "a ball enters a floor-bounce item", ClipKind::Effect,
         0.5, FloorBounce},
        {"Launch", "Audio/07_launch.wav", "ball launch (spare)", ClipKind::Effect, 0.5, Launch},
        {"Star", "Audio/08_star.wav", "star earned (spare)", ClipKind::Effect, 0.6, Star},
        {"StageFailed", "Audio/09_stagefailed.wav", "a stage is lost in the stage modes", ClipKind::Jingle,
         2.5, StageFailed},
        {"GameOver", "Audio/10_gameover.wav", "the endless game ends", ClipKind::Jingle, 2.5, GameOver},
        {"Alert", "Audio/11_alert.wav", "a brick reaches the alert line", ClipKind::Effect, 0.5, Alert},
        {"AllClear", "Audio/12_allclear.wav", "the last stage of a set is cleared for the first time",
         ClipKind::Jingle, 2.5, AllClear},
        {"Reward", "Audio/13_reward.wav", "the rewarded extra balls are granted", ClipKind::Effect, 0.7,
         Reward},
        {"", "Sfx/brick_hit.wav", "brick impact (AudioBrickImpact)", ClipKind::Frequent, 0.1, BrickHit0},
        {"", "Sfx/brick_hit_0.wav", "brick impact variation, G5", ClipKind::Frequent, 0.1, BrickHit0},
        {"", "Sfx/brick_hit_1.wav", "brick impact variation, E5", ClipKind::Frequent, 0.1, BrickHit1},
        {"", "Sfx/brick_hit_2.wav", "brick impact variation, A5", ClipKind::Frequent, 0.1, BrickHit2},
        {"", "Sfx/menu_click.wav", "menu click (privacy page back button)", ClipKind::Ui, 0.1, MenuClick},
        {"", "Sfx/win.wav", "stage won (AudioWin)", ClipKind::Jingle, 2.5, Win},
    };
    return clips;
}

Buffer RenderFinished(const ClipEntry& clip) {
    Buffer b = clip.render();
    // DC and sub-sonic rumble would leave the clip ending away from zero and waste headroom.
    HighpassInPlace(b, 25.0);
    EdgeFade(b, 0.001, 0.004);
    NormaliseLoudness(b, LoudnessTarget(clip.kind));
    return b;
}

std::string SoundIndexHeader() {
    std::string h =
        "// SoundIndex.h — written by bv_soundgen from its clip table (tools/sound/src/Clips.cpp): the\n"
        "// indices of the play scene's indexed sound effects (\"all clips of Audio\"). Do not edit.\n"
        "//\n"
        "// Contract:\n"
        "//   - Header-only, no dependencies. Index n is the clip whose file name starts with the two\n"
        "//     digits n (audio/Audio/NN_name.wav, loaded sorted by name). A new effect takes the next\n"
        "//     free index in the clip table: never renumber or insert in the middle.\n"
        "#pragma once\n\nnamespace GameCore::SoundIndex {\n\n";
    int index = 0;
    for (const ClipEntry& clip : AllClips()) {
        if (clip.name.empty()) continue;
        std::string use = clip.use;
        use[0] = char(std::toupper(static_cast<unsigned char>(use[0])));
        h += "// " + use + ".\ninline constexpr int " + clip.name + " = " + std::to_string(index++) + ";\n";
    }
    h += "// Number of indexed clips the game expects.\ninline constexpr int Count = " +
         std::to_string(index) + ";\n\n}  // namespace GameCore::SoundIndex\n";
    return h;
}

std::vector<std::string> TableProblems(const std::vector<ClipEntry>& clips) {
    std::vector<std::string> out;
    int index = 0;
    std::set<std::string> names, files;
    for (const ClipEntry& clip : clips) {
        if (!files.insert(clip.file).second) out.push_back(clip.file + ": twice in the clip table");
        const bool indexed = clip.file.rfind("Audio/", 0) == 0;
        if (indexed != !clip.name.empty())
            out.push_back(clip.file + (indexed ? ": an indexed clip needs its name in the game"
                                               : ": only \"Audio/\" clips are indexed and named"));
        if (!indexed) continue;
        char prefix[16];  // room for any int, so no truncation is possible
        std::snprintf(prefix, sizeof prefix, "%02d_", index++);
        if (clip.file.compare(6, 3, prefix) != 0)
            out.push_back(clip.file + ": expected the prefix " + prefix + " (indices follow table order)");
        if (!names.insert(clip.name).second)
            out.push_back(clip.file + ": the name " + clip.name + " is taken");
    }
    return out;
}

std::vector<std::string> Problems(const ClipEntry& clip, const Levels& levels) {
    std::vector<std::string> out;
    char line[200];
    if (levels.seconds <= 0.0) {
        out.emplace_back("is empty");
        return out;
    }
    if (levels.firstSample > kEdgeLimit || levels.lastSample > kEdgeLimit) {
        std::snprintf(line, sizeof line, "clicks: first sample %.4f, last sample %.4f (limit %.4f)",
                      levels.firstSample, levels.lastSample, kEdgeLimit);
        out.emplace_back(line);
    }
    if (levels.peakDb >= kPeakCeilingDb) {
        std::snprintf(line, sizeof line, "clips: peak %.2f dBFS is not below %.1f dBFS", levels.peakDb,
                      kPeakCeilingDb);
        out.emplace_back(line);
    }
    const double target = LoudnessTarget(clip.kind);
    if (std::fabs(levels.loudnessDb - target) > kLoudnessToleranceDb) {
        std::snprintf(line, sizeof line, "misses its loudness target: %.2f dB, target %.1f dB",
                      levels.loudnessDb, target);
        out.emplace_back(line);
    }
    if (levels.seconds > clip.maxSeconds) {
        std::snprintf(line, sizeof line, "too long: %.3f s, at most %.2f s", levels.seconds, clip.maxSeconds);
        out.emplace_back(line);
    }
    return out;
}

}  // namespace SoundGen
