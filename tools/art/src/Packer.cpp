// Packer.cpp — shelf packing with a search over atlas widths.
#include "Packer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace Art {

namespace {

// Packs at a fixed width; returns the height used.
int PackAtWidth(const std::vector<PackSize>& sizes, const std::vector<int>& order, int padding, int width,
                std::vector<PackPlace>& places) {
    int x = 0, y = 0, shelf = 0;
    for (int i : order) {
        int cw = sizes[i].w + 2 * padding, ch = sizes[i].h + 2 * padding;
        if (x + cw > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        places[i] = {x + padding, y + padding};
        x += cw;
        shelf = std::max(shelf, ch);
    }
    return y + shelf;
}

}  // namespace

PackResult ShelfPack(const std::vector<PackSize>& sizes, int padding, int maxWidth) {
    if (sizes.empty()) return {2 * padding + 1, 2 * padding + 1, {}};
    long long area = 0;
    int widest = 0, tallest = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i].w < 1 || sizes[i].h < 1)
            throw std::invalid_argument("sprite " + std::to_string(i) + " has an empty size");
        widest = std::max(widest, sizes[i].w + 2 * padding);
        tallest = std::max(tallest, sizes[i].h + 2 * padding);
        area += static_cast<long long>(sizes[i].w + 2 * padding) * (sizes[i].h + 2 * padding);
    }
    if (widest > maxWidth)
        throw std::invalid_argument("a sprite of width " + std::to_string(widest) + " does not fit in " +
                                    std::to_string(maxWidth));
    std::vector<int> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first, then widest, then input order: shelves waste little height.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (sizes[a].h != sizes[b].h) return sizes[a].h > sizes[b].h;
        return sizes[a].w > sizes[b].w;
    });
    PackResult best;
    long long bestArea = -1;
    int start = std::max(widest, static_cast<int>(std::sqrt(static_cast<double>(area)) * 0.7));
    for (int w = start; w <= maxWidth; w += std::max(4, w / 32)) {
        std::vector<PackPlace> places(sizes.size());
        int h = PackAtWidth(sizes, order, padding, w, places);
        long long a = static_cast<long long>(w) * h;
        // Prefer the smaller area; between areas within 3 % prefer the squarer atlas.
        auto squareness = [](int sw, int sh) {
            return std::max(sw, sh) / static_cast<double>(std::min(sw, sh));
        };
        bool better = bestArea < 0 || a < bestArea * 0.97 ||
                      (a < bestArea * 1.03 && squareness(w, h) < squareness(best.width, best.height));
        if (better) {
            bestArea = std::min(bestArea < 0 ? a : bestArea, a);
            best = {w, h, std::move(places)};
        }
        if (h == tallest) break;  // everything on one shelf: wider cannot help
    }
    // Trim the width to what the shelves use.
    int used = 0;
    for (size_t i = 0; i < sizes.size(); ++i) used = std::max(used, best.places[i].x + sizes[i].w + padding);
    best.width = used;
    return best;
}

}  // namespace Art
