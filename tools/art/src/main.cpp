// bv_artgen — draws every sprite atlas, the shaped-brick templates and the app icon of the game.
//
//   bv_artgen --out <resource dir> [--sheets <dir>]
//
// Writes <out>/sprites/<Name>.png + .atlas, <out>/shapes/BrickPrefabs.xml and <out>/icon.png;
// with --sheets also the contact sheets and the board mock-up. Fails (exit code 1) with a message
// when a self-check fails: a sprite count the game indexes by, an outline that does not match its
// sprite, or brick colours that a colour-vision deficiency would confuse.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "Art.h"
#include "ContactSheet.h"

int main(int argc, char** argv) {
    std::string out, sheets;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--sheets") == 0 && i + 1 < argc)
            sheets = argv[++i];
        else {
            std::fprintf(stderr, "usage: bv_artgen --out <resource dir> [--sheets <dir>]\n");
            return 2;
        }
    }
    if (out.empty() && sheets.empty()) {
        std::fprintf(stderr, "usage: bv_artgen --out <resource dir> [--sheets <dir>]\n");
        return 2;
    }
    try {
        Art::ArtSet art = Art::BuildArt();
        std::string palette;
        Art::CheckBrickPalette(palette);
        std::printf("bv_artgen: brick colours, closest pairs (CIEDE2000 floor %.1f):\n%s",
                    Art::MinBrickDeltaE, palette.c_str());
        std::string problems;
        if (!Art::CheckArt(art, problems)) {
            std::fprintf(stderr, "bv_artgen: self-check failed:\n%s", problems.c_str());
            return 1;
        }
        if (!out.empty()) {
            Art::WriteArt(art, out);
            std::printf("bv_artgen: wrote %zu atlases, 12 brick templates and the icon to %s\n",
                        art.atlases.size(), out.c_str());
        }
        if (!sheets.empty()) {
            for (const std::string& p : Art::WriteContactSheets(art, sheets))
                std::printf("bv_artgen: %s\n", p.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bv_artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
