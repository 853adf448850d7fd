// bv_pixcache FOLDER — writes FOLDER/<Name>.pix for every FOLDER/<Name>.png (the pixel cache the
// game's image loader prefers to the PNG). Exits 1 naming the file on the first failure.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "render/Render.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bv_pixcache FOLDER\n");
        return 2;
    }
    try {
        std::vector<std::filesystem::path> images;
        for (const auto& e : std::filesystem::directory_iterator(argv[1]))
            if (e.is_regular_file() && e.path().extension() == ".png") images.push_back(e.path());
        std::sort(images.begin(), images.end());
        for (const auto& image : images) Engine::Render::WritePixelCache(image);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bv_pixcache: %s\n", e.what());
        return 1;
    }
}
