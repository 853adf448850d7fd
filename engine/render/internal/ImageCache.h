// ImageCache.h — internal: drawable images (an SDL texture or an RLE surface, whichever the
// backend draws) and the least-recently-used cache that holds them, bounded by pixel bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "render/internal/Sdl.h"

namespace Engine::Render::Internal {

// A drawable image with its offset from the anchor point. The surface backends blit RLE-encoded
// surfaces straight onto their target (opaque runs become plain copies, which is several times
// faster than SDL's per-pixel blend); the SDL renderer backend uses textures.
struct CachedImage {
    TexturePtr texture;
    SurfacePtr surface;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    size_t bytes = 0;
    uint64_t lastFrame = 0;

    bool Drawable() const { return texture || surface; }
    void Release() {
        texture.reset();
        surface.reset();
    }
};

// Least-recently-used cache of images, bounded by pixel bytes. Images used in the current frame
// are never dropped (their draws may still be queued inside SDL). The entries are kept in order of
// last use, so that a trim only visits the images it drops.
template <typename Key, typename Hash>
class ImageCache {
public:
    ImageCache() = default;
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;
    CachedImage* Find(const Key& key, uint64_t frame) {
        auto it = _map.find(key);
        if (it == _map.end()) return nullptr;
        Entry& e = it->second;
        if (e.image.lastFrame != frame) {
            e.image.lastFrame = frame;
            Unlink(e);
            LinkFront(e);
        }
        return &e.image;
    }
    CachedImage* Insert(const Key& key, CachedImage image) {
        if (auto old = _map.find(key); old != _map.end()) Erase(old->second);
        auto [it, fresh] = _map.try_emplace(key);
        (void)fresh;
        Entry& e = it->second;
        e.image = std::move(image);
        e.key = &it->first;
        _bytes += e.image.bytes;
        LinkFront(e);
        return &e.image;
    }
    // Drops images unused for `maxAge` frames, then the oldest until at most `budget` bytes.
    void Trim(uint64_t frame, uint64_t maxAge, size_t budget) {
        while (_oldest && frame - _oldest->image.lastFrame > maxAge) Erase(*_oldest);
        if (_bytes <= budget) return;
        while (_oldest && _oldest->image.lastFrame != frame && _bytes > budget * 3 / 4) Erase(*_oldest);
    }
    void Clear() {
        _map.clear();
        _newest = _oldest = nullptr;
        _bytes = 0;
    }
    size_t Bytes() const { return _bytes; }

private:
    // A cached image in the recency list (newest first). Map nodes never move, so the links and
    // the key pointer stay valid until the entry is erased.
    struct Entry {
        CachedImage image;
        const Key* key = nullptr;
        Entry* newer = nullptr;
        Entry* older = nullptr;
    };
    void LinkFront(Entry& e) {
        e.newer = nullptr;
        e.older = _newest;
        if (_newest) _newest->newer = &e;
        _newest = &e;
        if (!_oldest) _oldest = &e;
    }
    void Unlink(Entry& e) {
        (e.newer ? e.newer->older : _newest) = e.older;
        (e.older ? e.older->newer : _oldest) = e.newer;
        e.newer = e.older = nullptr;
    }
    void Erase(Entry& e) {
        Unlink(e);
        _bytes -= e.image.bytes;
        _map.erase(_map.find(*e.key));
    }
    std::unordered_map<Key, Entry, Hash> _map;
    Entry* _newest = nullptr;
    Entry* _oldest = nullptr;
    size_t _bytes = 0;
};

}  // namespace Engine::Render::Internal
