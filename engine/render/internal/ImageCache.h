// ImageCache.h — internal: drawable images (an SDL texture or an RLE surface, whichever the
// backend draws) and the least-recently-used cache that holds them, bounded by pixel bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "render/internal/Sdl.h"
#include "render/internal/SpanBlit.h"

namespace Engine::Render::Internal {

// A drawable image with its offset from the anchor point. The surface backends blit span images
// straight onto an ARGB8888 target (opaque rows become plain copies, the rest is blended several
// pixels at a time) and RLE-encoded surfaces onto any other; the SDL renderer backend uses
// textures.
struct CachedImage {
    TexturePtr texture;
    SurfacePtr surface;
    std::unique_ptr<SpanImage> span;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    size_t bytes = 0;
    uint64_t lastFrame = 0;

    bool Drawable() const { return texture || surface || span; }
    void Release() {
        texture.reset();
        surface.reset();
        span.reset();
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

    struct Entry;  // below
    // A held reference to one cached image, to use it again without its key (Use): it stays good
    // until the cache next drops any image.
    struct Ref {
        Entry* entry = nullptr;
        uint64_t epoch = 0;
    };

    // The image of `key` (marked used in `frame`), or null; `ref`, when given, is set to refer to it.
    CachedImage* Find(const Key& key, uint64_t frame, Ref* ref = nullptr) {
        auto it = _map.find(key);
        if (it == _map.end()) return nullptr;
        Entry& e = it->second;
        Touch(e, frame);
        if (ref) *ref = {&e, _epoch};
        return &e.image;
    }
    CachedImage* Insert(const Key& key, CachedImage image, Ref* ref = nullptr) {
        if (auto old = _map.find(key); old != _map.end()) Erase(old->second);
        auto [it, fresh] = _map.try_emplace(key);
        (void)fresh;
        Entry& e = it->second;
        e.image = std::move(image);
        e.key = &it->first;
        _bytes += e.image.bytes;
        LinkFront(e);
        if (ref) *ref = {&e, _epoch};
        return &e.image;
    }
    // The image a Ref refers to, marked used as Find would, or null once the cache has dropped any
    // image since the Ref was made.
    CachedImage* Use(const Ref& ref, uint64_t frame) {
        if (!ref.entry || ref.epoch != _epoch) return nullptr;
        Touch(*ref.entry, frame);
        return &ref.entry->image;
    }
    // Drops images unused for `maxAge` frames, then the oldest until at most `budget` bytes.
    void Trim(uint64_t frame, uint64_t maxAge, size_t budget) {
        while (_oldest && frame - _oldest->image.lastFrame > maxAge) Erase(*_oldest);
        if (_bytes <= budget) return;
        while (_oldest && _oldest->image.lastFrame != frame && _bytes > budget * 3 / 4) Erase(*_oldest);
    }
    void Clear() {
        ++_epoch;
        _map.clear();
        _newest = _oldest = nullptr;
        _bytes = 0;
    }
    size_t Bytes() const { return _bytes; }

    // A cached image in the recency list (newest first). Map nodes never move, so the links and
    // the key pointer stay valid until the entry is erased.
    struct Entry {
        CachedImage image;
        const Key* key = nullptr;
        Entry* newer = nullptr;
        Entry* older = nullptr;
    };

private:
    void Touch(Entry& e, uint64_t frame) {
        if (e.image.lastFrame == frame) return;
        e.image.lastFrame = frame;
        Unlink(e);
        LinkFront(e);
    }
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
        ++_epoch;
        Unlink(e);
        _bytes -= e.image.bytes;
        _map.erase(_map.find(*e.key));
    }
    std::unordered_map<Key, Entry, Hash> _map;
    Entry* _newest = nullptr;
    Entry* _oldest = nullptr;
    size_t _bytes = 0;
    uint64_t _epoch = 0;  // counts the drops: a Ref made before one may point at a freed entry
};

}  // namespace Engine::Render::Internal
