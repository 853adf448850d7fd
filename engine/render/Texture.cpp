// Texture.cpp — pixel storage, image loading and the atlas manifest loader.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "render/Render.h"

namespace Engine::Render {

namespace {

std::atomic<uint64_t> g_nextTextureId{1};

uint32_t Premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

// Reads a number attribute strictly (the whole text must be a number).
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

// Decoded, premultiplied pixels of one image file, or the message loading it failed with.
struct Decoded {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    std::string error;  // empty on success
};

// Premultiplied 0xAARRGGBB pixels of any SDL surface; throws on a failed conversion.
Decoded FromSurfacePixels(SDL_Surface* surface) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) throw std::runtime_error(std::string("Texture::FromSurface: ") + SDL_GetError());
    Decoded d;
    d.w = conv->w;
    d.h = conv->h;
    d.pixels.resize(size_t(conv->w) * size_t(conv->h));
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
        uint32_t* out = d.pixels.data() + size_t(y) * size_t(conv->w);
        for (int x = 0; x < conv->w; ++x) out[x] = Premultiply(row[x]);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    if (d.w <= 0 || d.h <= 0) throw std::runtime_error("Texture::FromSurface: empty image");
    return d;
}

// Reads and converts one image file; any failure is kept as the message the caller would have
// thrown, so that a preloaded file fails exactly like one loaded on the spot.
Decoded Decode(const std::filesystem::path& file) {
    Decoded d;
    if (!std::filesystem::is_regular_file(file)) {
        d.error = file.string() + ": image file not found";
        return d;
    }
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) {
        d.error = file.string() + ": cannot read image: " + IMG_GetError();
        return d;
    }
    try {
        d = FromSurfacePixels(s);
    } catch (const std::exception& e) {
        d = Decoded{};
        d.error = file.string() + ": " + e.what();
    }
    SDL_FreeSurface(s);
    return d;
}

// Images decoded ahead on worker threads, waiting to be picked up by LoadTexture. The Texture
// itself (and its id) is made at pick-up, on the loading thread, so ids come in the same order
// whether or not an image was preloaded.
class Preloads {
public:
    ~Preloads() { Drop(); }

    void Start(std::vector<std::filesystem::path> files, int threads) {
        std::lock_guard lock(_mutex);
        for (auto& f : files) {
            std::string key = Key(f);
            if (_slots.count(key)) continue;
            _slots.emplace(key, Slot{});
            _queue.push_back(std::move(f));
        }
        int want = std::clamp(threads, 1, 8);
        while (_running < want && size_t(_running) < _queue.size()) {
            ++_running;
            _workers.emplace_back([this] { Work(); });
        }
    }

    // The preloaded result for file (waiting for it if still decoding), or nullopt if it was
    // never preloaded. A result is handed out once.
    std::optional<Decoded> Take(const std::filesystem::path& file) {
        std::unique_lock lock(_mutex);
        auto it = _slots.find(Key(file));
        if (it == _slots.end()) return std::nullopt;
        // Still queued: decode it here rather than wait behind the others.
        auto q =
            std::find_if(_queue.begin(), _queue.end(), [&](const auto& f) { return Key(f) == it->first; });
        if (q != _queue.end()) {
            std::filesystem::path mine = *q;
            _queue.erase(q);
            _slots.erase(it);
            lock.unlock();
            return Decode(mine);
        }
        _done.wait(lock, [&] { return it->second.ready; });
        Decoded d = std::move(it->second.result);
        _slots.erase(it);
        return d;
    }

    // Forgets every pending result (finishing the decodes under way).
    void Drop() {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(_mutex);
            _queue.clear();
            workers.swap(_workers);
        }
        for (auto& t : workers) t.join();
        std::lock_guard lock(_mutex);
        _slots.clear();
    }

private:
    struct Slot {
        bool ready = false;
        Decoded result;
    };
    static std::string Key(const std::filesystem::path& f) { return f.lexically_normal().string(); }

    void Work() {
        // Below the frames' priority: on a single or busy core the loading frame and the frames keep
        // their pace, and the decoders use the time the main thread leaves (waiting on the window,
        // the audio device, vsync). Not idle-only: a load that waits for an image must not starve.
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
        for (;;) {
            std::filesystem::path file;
            {
                std::lock_guard lock(_mutex);
                if (_queue.empty()) {
                    --_running;
                    return;
                }
                file = std::move(_queue.front());
                _queue.erase(_queue.begin());
            }
            Decoded d = Decode(file);
            {
                std::lock_guard lock(_mutex);
                auto it = _slots.find(Key(file));
                if (it != _slots.end()) {
                    it->second.result = std::move(d);
                    it->second.ready = true;
                }
            }
            _done.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _done;
    std::map<std::string, Slot> _slots;
    std::vector<std::filesystem::path> _queue;
    std::vector<std::thread> _workers;
    int _running = 0;  // workers not yet out of work
};

Preloads& ThePreloads() {
    static Preloads p;
    return p;
}

}  // namespace

void PreloadImages(std::vector<std::filesystem::path> files, int threads) {
    // Loaders of the image library initialise on first use; do it once here, not in a race.
    IMG_Init(IMG_INIT_PNG);
    ThePreloads().Start(std::move(files), threads);
}

void DropPreloadedImages() {
    ThePreloads().Drop();
}

Texture::Texture(int w, int h, std::vector<uint32_t> premultiplied)
    : _w(w), _h(h), _id(g_nextTextureId.fetch_add(1)), _pixels(std::move(premultiplied)) {}

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, const std::vector<uint32_t>& argb) {
    if (w <= 0 || h <= 0 || argb.size() != size_t(w) * size_t(h))
        throw std::invalid_argument("Texture::FromPixels: pixel count does not match the size");
    std::vector<uint32_t> pre(argb.size());
    for (size_t i = 0; i < argb.size(); ++i) pre[i] = Premultiply(argb[i]);
    return std::shared_ptr<Texture>(new Texture(w, h, std::move(pre)));
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    if (!surface) throw std::invalid_argument("Texture::FromSurface: null surface");
    Decoded d = FromSurfacePixels(surface);
    return std::shared_ptr<Texture>(new Texture(d.w, d.h, std::move(d.pixels)));
}

Color Texture::PixelAt(int x, int y) const {
    uint32_t p = Premultiplied(x, y);
    float a = float(p >> 24) / 255.f;
    if (a <= 0) return {0, 0, 0, 0};
    auto ch = [&](int shift) { return std::min(1.f, float((p >> shift) & 0xFF) / 255.f / a); };
    return {ch(16), ch(8), ch(0), a};
}

Vec2 Sprite::WorldSize() const {
    if (pixelsPerUnit <= 0) return {0, 0};
    return {float(region.w) / pixelsPerUnit, float(region.h) / pixelsPerUnit};
}

std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& file) {
    std::optional<Decoded> pre = ThePreloads().Take(file);
    Decoded d = pre ? std::move(*pre) : Decode(file);
    if (!d.error.empty()) throw std::runtime_error(d.error);
    return std::shared_ptr<Texture>(new Texture(d.w, d.h, std::move(d.pixels)));
}

std::vector<std::shared_ptr<Sprite>> LoadAtlas(Renderer& /*renderer: variants are made at draw time*/,
                                               const std::filesystem::path& manifest) {
    pugi::xml_document doc;
    if (!std::filesystem::is_regular_file(manifest)) Fail(manifest, "atlas manifest not found");
    pugi::xml_parse_result parsed = doc.load_file(manifest.string().c_str());
    if (!parsed) {
        std::ostringstream m;
        m << "XML error at offset " << parsed.offset << ": " << parsed.description();
        Fail(manifest, m.str());
    }
    pugi::xml_node root = doc.child("atlas");
    if (!root) Fail(manifest, "root element <atlas> missing");
    std::string image = root.attribute("image").as_string();
    if (image.empty()) Fail(manifest, "<atlas> attribute 'image' is missing");
    // The image name is a plain file beside the manifest: refuse paths that climb out of it.
    std::filesystem::path imageRel(image);
    if (imageRel.is_absolute() || imageRel.has_parent_path())
        Fail(manifest, "<atlas> attribute 'image' must be a file name beside the manifest: '" + image + "'");
    float ppu = 100;
    if (pugi::xml_attribute a = root.attribute("pixelsPerUnit")) {
        if (!ParseNumber(a.value(), ppu) || ppu <= 0)
            Fail(manifest, std::string("<atlas> attribute 'pixelsPerUnit' is not a positive number: '") +
                               a.value() + "'");
    }

    std::shared_ptr<Texture> texture;
    try {
        texture = LoadTexture(manifest.parent_path() / imageRel);
    } catch (const std::exception& e) {
        Fail(manifest, e.what());
    }

    std::vector<std::shared_ptr<Sprite>> sprites;
    int index = 0;
    for (pugi::xml_node node : root.children("sprite")) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = node.attribute("name").as_string();
        std::string where = "sprite #" + std::to_string(index) + " '" + sprite->name + "'";
        if (sprite->name.empty()) Fail(manifest, where + ": attribute 'name' is missing");
        auto required = [&](const char* attr, auto& out) {
            pugi::xml_attribute a = node.attribute(attr);
            if (!a) Fail(manifest, where + ": attribute '" + attr + "' is missing");
            if (!ParseNumber(a.value(), out))
                Fail(manifest, where + ": attribute '" + attr + "' is not a number: '" + a.value() + "'");
        };
        auto optional = [&](const char* attr, float& out) {
            pugi::xml_attribute a = node.attribute(attr);
            if (a && !ParseNumber(a.value(), out))
                Fail(manifest, where + ": attribute '" + attr + "' is not a number: '" + a.value() + "'");
        };
        required("x", sprite->region.x);
        required("y", sprite->region.y);
        required("w", sprite->region.w);
        required("h", sprite->region.h);
        const RectI& r = sprite->region;
        if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > texture->Width() ||
            r.y + r.h > texture->Height()) {
            std::ostringstream m;
            m << where << ": region " << r.x << "," << r.y << " " << r.w << "x" << r.h << " lies outside the "
              << texture->Width() << "x" << texture->Height() << " image";
            Fail(manifest, m.str());
        }
        optional("pivotX", sprite->pivot.x);
        optional("pivotY", sprite->pivot.y);
        if (pugi::xml_attribute a = node.attribute("border")) {
            std::istringstream in(a.value());
            std::string parts[4], extra;
            float v[4] = {};
            bool ok = bool(in >> parts[0] >> parts[1] >> parts[2] >> parts[3]) && !(in >> extra);
            for (int i = 0; ok && i < 4; ++i) ok = ParseNumber(parts[i], v[i]) && v[i] >= 0;
            if (!ok)
                Fail(manifest, where +
                                   ": attribute 'border' must be four non-negative numbers "
                                   "(left bottom right top): '" +
                                   a.value() + "'");
            sprite->border = {v[0], v[1], v[2], v[3]};
        }
        sprite->pixelsPerUnit = ppu;
        sprite->texture = texture;
        sprites.push_back(std::move(sprite));
        ++index;
    }
    return sprites;
}

std::shared_ptr<Sprite> MakeSolidSprite(Renderer& /*renderer*/, Color color, int w, int h, float ppu) {
    auto to8 = [](float c) { return uint32_t(std::lround(std::clamp(c, 0.f, 1.f) * 255.f)); };
    uint32_t argb = (to8(color.a) << 24) | (to8(color.r) << 16) | (to8(color.g) << 8) | to8(color.b);
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "solid";
    sprite->texture = Texture::FromPixels(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb));
    sprite->region = {0, 0, w, h};
    sprite->pivot = {0.5f, 0.5f};
    sprite->pixelsPerUnit = ppu;
    return sprite;
}

}  // namespace Engine::Render
