// bv_icons — draws the app icon at each size of the desktop's icon theme.
//
//   bv_icons <hicolor dir> <icon name> <size>...
//
// Writes <hicolor dir>/<N>x<N>/apps/<icon name>.png for every size N. Each size is painted, not
// scaled from the big one, so the small icons stay sharp.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "Art.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bv_icons <hicolor dir> <icon name> <size>...\n");
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        const std::string name = argv[2];
        for (int i = 3; i < argc; ++i) {
            const int size = std::stoi(argv[i]);
            if (size < 16 || size > 1024)
                throw std::runtime_error("icon size out of range: " + std::string(argv[i]));
            const std::string n = std::to_string(size);
            const std::filesystem::path dir = root / (n + "x" + n) / "apps";
            std::filesystem::create_directories(dir);
            const std::string file = (dir / (name + ".png")).string();
            if (!Art::PaintAppIcon(size).WritePng(file)) throw std::runtime_error("cannot write " + file);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bv_icons: %s\n", e.what());
        return 1;
    }
    return 0;
}
