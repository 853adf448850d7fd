// Texture.cpp — pixel storage, image loading and the atlas manifest loader.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/FileWrite.h"
#include "platform/FromChars.h"
#include "platform/Log.h"
#include "platform/ResourceFiles.h"
#include "render/Render.h"
#include "render/internal/Compose.h"
#include "render/internal/Sdl.h"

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
    auto [ptr, ec] = FromChars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

// Decoded, premultiplied pixels of one image file, or the message loading it failed with.
struct Decoded {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    std::shared_ptr<const std::vector<uint8_t>> packed;  // or a pixel cache file, pixels still packed
    std::string error;                                   // empty on success
};

// Premultiplied 0xAARRGGBB pixels of any SDL surface; throws on a failed conversion.
Decoded FromSurfacePixels(SDL_Surface* surface) {
    Internal::SurfacePtr owned(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_Surface* conv = owned.get();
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
    if (d.w <= 0 || d.h <= 0) throw std::runtime_error("Texture::FromSurface: empty image");
    return d;
}

// ---- pixel cache -----------------------------------------------------------------------------
// <Name>.pix beside <Name>.png holds the image's decoded, premultiplied pixels, zstd-compressed
// (smaller than the PNG and about fifteen times quicker to unpack). It names the PNG it was made
// from by size and hash, so a cache older than its image is ignored and the PNG decoded instead.
// Layout (little-endian): "BVPX", u32 version, u32 width, u32 height, u64 PNG size, u64 PNG hash,
// then one zstd frame of width * height 0xAARRGGBB pixels.
constexpr char PixMagic[4] = {'B', 'V', 'P', 'X'};
constexpr uint32_t PixVersion = 1;
constexpr size_t PixHeaderSize = 4 + 4 * 3 + 8 * 2;
constexpr int PixLevel = 9;               // packs once at build time; unpacking is as quick at any level
constexpr uint32_t MaxImageSide = 16384;  // no art is near it; the bound keeps w * h * 4 small

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// The bytes of an image file, through the bounded reader every packaged file goes through (a
// regular file of at most MaxResourceBytes: a FIFO, device or folder is refused, never waited on);
// failures are kept as messages, like those of decoding.
std::optional<std::vector<uint8_t>> ReadImageFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        error = file.string() + ": image file not found";
        return std::nullopt;
    }
    try {
        return ReadRegularFile(file, MaxResourceBytes, "image");
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

template <typename T>
T Get(const uint8_t* p) {
    T v{};
    std::memcpy(&v, p, sizeof v);  // the machines we run on are little-endian, like the file
    return v;
}

// Width and height from a PNG's header (the IHDR chunk that must come first), or nothing when
// the bytes do not start like a PNG.
std::optional<std::pair<uint32_t, uint32_t>> PngSize(const std::vector<uint8_t>& png) {
    static constexpr uint8_t Start[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                          0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (png.size() < 24 || std::memcmp(png.data(), Start, sizeof Start) != 0) return std::nullopt;
    auto big = [&](size_t at) {
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
               png[at + 3];
    };
    return std::pair{big(16), big(20)};
}

template <typename T>
void Put(uint8_t*& at, T v) {
    std::memcpy(at, &v, sizeof v);
    at += sizeof v;
}

// A pixel cache made from exactly these PNG bytes, read whole: its size, then its packed pixels
// from PixHeaderSize on. Nothing when there is none or it is out of date.
struct PackedPixels {
    int w = 0, h = 0;
    std::vector<uint8_t> file;
};

// Any doubt gives nothing, and the PNG is decoded instead: no cache, one that is not a regular
// file or larger than its image's pixels could pack to, another format or version, one made from
// other PNG bytes, or one whose size is not the PNG header's.
std::optional<PackedPixels> OpenPixelCache(const std::filesystem::path& image,
                                           const std::vector<uint8_t>& png) {
    try {
        const auto size = PngSize(png);
        if (!size || size->first == 0 || size->second == 0 || size->first > MaxImageSide ||
            size->second > MaxImageSide)
            return std::nullopt;
        const uintmax_t packedAtMost =
            PixHeaderSize + ZSTD_compressBound(size_t(size->first) * size->second * sizeof(uint32_t));
        PackedPixels pk;
        pk.file =
            ReadRegularFile(PixelCachePath(image), std::min(packedAtMost, MaxResourceBytes), "pixel cache");
        if (pk.file.size() < PixHeaderSize) return std::nullopt;
        const uint8_t* p = pk.file.data();
        if (std::memcmp(p, PixMagic, 4) != 0 || Get<uint32_t>(p + 4) != PixVersion) return std::nullopt;
        const uint32_t w = Get<uint32_t>(p + 8), h = Get<uint32_t>(p + 12);
        if (Get<uint64_t>(p + 16) != png.size() || Get<uint64_t>(p + 24) != Fnv1a(png)) return std::nullopt;
        if (w != size->first || h != size->second) return std::nullopt;
        pk.w = int(w);
        pk.h = int(h);
        return pk;
    } catch (...) {
        return std::nullopt;
    }
}

// Decodes the PNG bytes of `file`; failures are kept as messages (see Decode).
Decoded DecodePng(const std::filesystem::path& file, const std::vector<uint8_t>& png) {
    Decoded d;
    Internal::SurfacePtr s(IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1));
    if (!s) {
        d.error = file.string() + ": cannot read image: " + IMG_GetError();
        return d;
    }
    try {
        d = FromSurfacePixels(s.get());
    } catch (const std::exception& e) {
        d = Decoded{};
        d.error = file.string() + ": " + e.what();
    }
    return d;
}

// Whether the packed pixels are one whole zstd frame of exactly w × h pixels (read from the frame's
// own header and block headers, without unpacking): a cache cut short is passed over at once.
bool WholeFrame(const PackedPixels& pk) {
    const uint8_t* data = pk.file.data() + PixHeaderSize;
    const size_t size = pk.file.size() - PixHeaderSize;
    return ZSTD_getFrameContentSize(data, size) == uint64_t(pk.w) * uint64_t(pk.h) * sizeof(uint32_t) &&
           ZSTD_findFrameCompressedSize(data, size) == size;
}

// One image read for loading: a PNG (or a cache that is not current) is decoded at once; a current
// pixel cache is only read and checked, and its pixels are unpacked when the texture is first used.
class ImageSteps {
public:
    ImageSteps(std::filesystem::path file, bool useCache) : _file(std::move(file)), _useCache(useCache) {}

    // Does the work (a step may do all of it); true once the image is read or failed.
    bool Step(double /*seconds*/, std::optional<Decoded> (*preloaded)(const std::filesystem::path&)) {
        if (_done) return true;
        if (std::optional<Decoded> pre = preloaded(_file)) return Finish(std::move(*pre));
        Decoded failed;
        std::optional<std::vector<uint8_t>> read = ReadImageFile(_file, failed.error);
        if (!read) return Finish(std::move(failed));
        std::optional<PackedPixels> packed;
        if (_useCache) packed = OpenPixelCache(_file, *read);
        if (!packed || !WholeFrame(*packed)) return Finish(DecodePng(_file, *read));
        Decoded d;
        d.w = packed->w;
        d.h = packed->h;
        d.packed = std::make_shared<const std::vector<uint8_t>>(std::move(packed->file));
        return Finish(std::move(d));
    }

    // The result (after Step has said it is done).
    Decoded Take() { return std::move(_d); }

private:
    bool Finish(Decoded d) {
        _d = std::move(d);
        _done = true;
        return true;
    }

    std::filesystem::path _file;
    bool _useCache = true;
    Decoded _d;
    bool _done = false;
};

// Reads and converts one image file (from its pixel cache when that is current); any failure is
// kept as the message the caller would have thrown, so that a preloaded file fails exactly like
// one loaded on the spot.
// Never throws: running out of memory is a failed load like any other (and on a preload worker
// an escaping exception would end the program).
// With `unpack`, the pixels of a pixel cache are unpacked too (on a worker, for an image about to
// be drawn), the packed ones kept beside them.
Decoded Decode(const std::filesystem::path& file, bool useCache = true, bool unpack = false) noexcept {
    try {
        ImageSteps steps(file, useCache);
        steps.Step(std::numeric_limits<double>::infinity(),
                   [](const std::filesystem::path&) { return std::optional<Decoded>(); });
        Decoded d = steps.Take();
        if (unpack && d.packed && d.pixels.empty()) {
            const size_t bytes = size_t(d.w) * size_t(d.h) * sizeof(uint32_t);
            d.pixels.resize(size_t(d.w) * size_t(d.h));
            const size_t n = ZSTD_decompress(d.pixels.data(), bytes, d.packed->data() + PixHeaderSize,
                                             d.packed->size() - PixHeaderSize);
            if (ZSTD_isError(n) || n != bytes) return Decode(file, false);  // damaged inside: the PNG
        }
        return d;
    } catch (const std::exception& e) {
        Decoded d;
        d.error = file.string() + ": cannot load image: " + e.what();
        return d;
    } catch (...) {
        Decoded d;
        d.error = file.string() + ": cannot load image";
        return d;
    }
}

// Images decoded ahead on worker threads, waiting to be picked up by LoadTexture. The Texture
// itself (and its id) is made at pick-up, on the loading thread, so ids come in the same order
// whether or not an image was preloaded.
class Preloads {
public:
    ~Preloads() { Drop(); }

    void Start(std::vector<std::filesystem::path> files, int threads, bool unpack) {
        std::lock_guard lock(_mutex);
        for (auto& f : files) {
            std::string key = Key(f);
            if (_slots.count(key)) continue;
            _slots.emplace(key, Slot{});
            _queue.push_back({std::move(f), std::move(key), unpack});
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
            std::find_if(_queue.begin(), _queue.end(), [&](const Queued& f) { return f.key == it->first; });
        if (q != _queue.end()) {
            std::filesystem::path mine = std::move(q->file);
            const bool unpack = q->unpack;
            _queue.erase(q);
            _slots.erase(it);
            lock.unlock();
            return Decode(mine, true, unpack);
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
    struct Queued {
        std::filesystem::path file;
        std::string key;
        bool unpack = false;
    };
    static std::string Key(const std::filesystem::path& f) { return f.lexically_normal().string(); }

    void Work() {
        // Below the frames' priority: on a single or busy core the loading frame and the frames keep
        // their pace, and the decoders use the time the main thread leaves (waiting on the window,
        // the audio device, vsync). Not idle-only: a load that waits for an image must not starve.
#ifdef SYS_gettid
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
        // Nothing here may throw: an exception leaving a worker thread would end the program. The
        // decode keeps every failure (out of memory included) as its message, and the result is
        // filed under the key made when the file was queued, without allocating.
        for (;;) {
            Queued next;
            {
                std::lock_guard lock(_mutex);
                if (_queue.empty()) {
                    --_running;
                    return;
                }
                next = std::move(_queue.front());
                _queue.erase(_queue.begin());
            }
            Decoded d = Decode(next.file, true, next.unpack);
            {
                std::lock_guard lock(_mutex);
                auto it = _slots.find(next.key);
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
    std::vector<Queued> _queue;
    std::vector<std::thread> _workers;
    int _running = 0;  // workers not yet out of work
};

Preloads& ThePreloads() {
    static Preloads p;
    return p;
}

}  // namespace

void PreloadImages(std::vector<std::filesystem::path> files, int threads, bool unpack) {
#ifdef __EMSCRIPTEN__
    // A page has no threads to decode on: its images load on the spot, or ahead in frame slack.
    (void)files;
    (void)threads;
    (void)unpack;
#else
    // Loaders of the image library initialise on first use; do it once here, not in a race.
    IMG_Init(IMG_INIT_PNG);
    ThePreloads().Start(std::move(files), threads, unpack);
#endif
}

void DropPreloadedImages() {
    ThePreloads().Drop();
}

std::filesystem::path PixelCachePath(const std::filesystem::path& image) {
    std::filesystem::path p = image;
    return p.replace_extension(".pix");
}

void WritePixelCache(const std::filesystem::path& image) {
    std::string error;
    std::optional<std::vector<uint8_t>> read = ReadImageFile(image, error);
    if (!read) throw std::runtime_error(error);
    const std::vector<uint8_t>& png = *read;
    // A cache is only ever used beside a PNG, checked against its header.
    if (!PngSize(png)) Fail(image, "not a PNG image: pixel caches are made for PNGs only");
    Internal::SurfacePtr s(IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1));
    if (!s) Fail(image, std::string("cannot read image: ") + IMG_GetError());
    const Decoded d = FromSurfacePixels(s.get());
    const size_t raw = d.pixels.size() * sizeof(uint32_t);
    std::vector<uint8_t> out(PixHeaderSize + ZSTD_compressBound(raw));
    uint8_t* at = out.data();
    std::memcpy(at, PixMagic, 4);
    at += 4;
    Put(at, PixVersion);
    Put(at, uint32_t(d.w));
    Put(at, uint32_t(d.h));
    Put(at, uint64_t(png.size()));
    Put(at, Fnv1a(png));
    size_t n =
        ZSTD_compress(out.data() + PixHeaderSize, out.size() - PixHeaderSize, d.pixels.data(), raw, PixLevel);
    if (ZSTD_isError(n)) Fail(image, std::string("cannot pack pixels: ") + ZSTD_getErrorName(n));
    out.resize(PixHeaderSize + n);
    // Written aside and renamed, so that a reader never meets half a cache.
    WriteFileAtomically(PixelCachePath(image), out);
}

Texture::Texture(int w, int h, std::vector<uint32_t> premultiplied)
    : _w(w), _h(h), _id(g_nextTextureId.fetch_add(1)), _pixels(std::move(premultiplied)) {}

namespace {
// The textures that can give their unpacked pixels back (those with a packed form).
std::vector<std::weak_ptr<const Texture>>& Releasable() {
    static std::vector<std::weak_ptr<const Texture>> all;
    return all;
}
}  // namespace

std::shared_ptr<Texture> Texture::Packed(int w, int h, std::vector<uint32_t> premultiplied,
                                         std::shared_ptr<const std::vector<uint8_t>> packed,
                                         std::filesystem::path source) {
    std::shared_ptr<Texture> t(new Texture(w, h, std::move(premultiplied)));
    if (packed) {
        t->_packed = std::move(packed);
        t->_source = std::move(source);
        t->_lastUse = _useClock;
        Releasable().push_back(t);
    }
    return t;
}

void Texture::Unpack() const {
    const size_t bytes = size_t(_w) * size_t(_h) * sizeof(uint32_t);
    _pixels.resize(size_t(_w) * size_t(_h));
    const size_t n = _packed ? ZSTD_decompress(_pixels.data(), bytes, _packed->data() + PixHeaderSize,
                                               _packed->size() - PixHeaderSize)
                             : 0;
    if (_packed && !ZSTD_isError(n) && n == bytes) return;
    // Packed bytes damaged inside (their frame looked whole): the image itself, as a load without
    // its cache would have given it; from then on the texture keeps its pixels.
    _packed.reset();
    Decoded d = Decode(_source, /*useCache=*/false);
    if (d.error.empty() && d.w == _w && d.h == _h) {
        _pixels = std::move(d.pixels);
        return;
    }
    std::fill(_pixels.begin(), _pixels.end(), 0u);  // transparent rather than garbage
    LogError(_source.string() + ": the image's pixels could not be unpacked again" +
             (d.error.empty() ? std::string(" (its size changed)") : ": " + d.error));
}

size_t ReleaseIdlePixels(uint64_t idleTicks) {
    size_t released = 0;
    auto& all = Releasable();
    const uint64_t now = Texture::_useClock;
    std::erase_if(all, [&](const std::weak_ptr<const Texture>& w) {
        std::shared_ptr<const Texture> t = w.lock();
        if (!t) return true;
        if (t->_packed && !t->_pixels.empty() && now - t->_lastUse >= idleTicks) {
            released += t->_pixels.size() * sizeof(uint32_t);
            std::vector<uint32_t>().swap(t->_pixels);
            Internal::DropReducedRegions(t->Id());
        }
        return false;
    });
    ++Texture::_useClock;
    return released;
}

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
    return Texture::Packed(d.w, d.h, std::move(d.pixels), std::move(d.packed), file);
}

struct AtlasLoad::State {
    std::filesystem::path manifest;
    pugi::xml_document doc;
    float ppu = 100;
    std::filesystem::path image;      // the atlas image, beside the manifest
    std::optional<ImageSteps> steps;  // set once the manifest is read
    std::exception_ptr error;         // what Take throws

    // Reads and checks the manifest's root; throws naming the manifest.
    void ReadManifest() {
        std::error_code ec;
        if (!std::filesystem::exists(manifest, ec)) Fail(manifest, "atlas manifest not found");
        const std::vector<uint8_t> text = ReadRegularFile(manifest, MaxResourceBytes, "atlas manifest");
        pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
        if (!parsed) {
            std::ostringstream m;
            m << "XML error at offset " << parsed.offset << ": " << parsed.description();
            Fail(manifest, m.str());
        }
        pugi::xml_node root = doc.child("atlas");
        if (!root) Fail(manifest, "root element <atlas> missing");
        std::string name = root.attribute("image").as_string();
        if (name.empty()) Fail(manifest, "<atlas> attribute 'image' is missing");
        // The image name is a plain file beside the manifest: refuse paths that climb out of it.
        std::filesystem::path rel(name);
        if (rel.is_absolute() || rel.has_parent_path())
            Fail(manifest,
                 "<atlas> attribute 'image' must be a file name beside the manifest: '" + name + "'");
        if (pugi::xml_attribute a = root.attribute("pixelsPerUnit")) {
            if (!ParseNumber(a.value(), ppu) || ppu <= 0)
                Fail(manifest, std::string("<atlas> attribute 'pixelsPerUnit' is not a positive number: '") +
                                   a.value() + "'");
        }
        image = manifest.parent_path() / rel;
        steps.emplace(image, true);
    }
};

AtlasLoad::AtlasLoad(std::filesystem::path manifest) : _s(std::make_unique<State>()) {
    _s->manifest = std::move(manifest);
}

AtlasLoad::~AtlasLoad() = default;

bool AtlasLoad::Step(double seconds) {
    State& st = *_s;
    if (st.error) return true;
    try {
        if (!st.steps) st.ReadManifest();
        return st.steps->Step(seconds, [](const std::filesystem::path& f) { return ThePreloads().Take(f); });
    } catch (...) {
        st.error = std::current_exception();
        return true;
    }
}

std::vector<std::shared_ptr<Sprite>> AtlasLoad::Take() {
    while (!Step(std::numeric_limits<double>::infinity())) {
    }
    State& st = *_s;
    if (st.error) std::rethrow_exception(st.error);
    const std::filesystem::path& manifest = st.manifest;
    const float ppu = st.ppu;
    Decoded d = st.steps->Take();
    if (!d.error.empty()) Fail(manifest, d.error);
    std::shared_ptr<Texture> texture =
        Texture::Packed(d.w, d.h, std::move(d.pixels), std::move(d.packed), st.image);
    pugi::xml_node root = st.doc.child("atlas");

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

std::vector<std::shared_ptr<Sprite>> LoadAtlas(Renderer& /*renderer: variants are made at draw time*/,
                                               const std::filesystem::path& manifest) {
    return AtlasLoad(manifest).Take();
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
