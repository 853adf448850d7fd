// Compose.cpp — CPU rasteriser for sprite variants.
//
// Sections: quantisation and keys · the per-sample mapping (rectangle → texture coordinates with
// 9-slice, tiling, fills and the uv effects) · the pixel loop (row spans, supersampling) · colour.
#include "render/internal/Compose.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

// Without FMA (the x86-64 baseline) a vector lane rounds each product and sum as scalar code does.
#if defined(__SSE2__) && !defined(__FMA__)
#include <emmintrin.h>
#define BV_COMPOSE_SSE2 1
#endif

namespace Engine::Render::Internal {

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2 * Pi;

int32_t Q(float& x, float steps) {
    int32_t i = int32_t(std::lround(double(x) * steps));
    x = float(i) / steps;
    return i;
}

int32_t Q8(float& c) {
    c = std::clamp(c, 0.f, 1.f);
    return Q(c, 255.f);
}

float Wrap01(float x) {
    return x - std::floor(x);
}

// Distinct scroll positions over one period of `periodPx` output pixels of a `sourcePx` image.
int ScrollSteps(float periodPx, int sourcePx) {
    int steps = std::isfinite(periodPx) ? int(std::lround(std::min(periodPx, 1e6f))) : 1;
    return std::clamp(steps, 1, std::max(1, sourcePx));
}

// Maps a normalised coordinate along one axis of a 9-sliced rectangle to the source region.
// a = size of the rectangle (output px), k = output px per source px, b0/b1 = borders (source px),
// n = region size (source px). Borders shrink together when the rectangle is smaller than both.
float SliceAxis(float s, float a, float k, float b0, float b1, float n) {
    float e0 = b0 * k, e1 = b1 * k;
    if (e0 + e1 > a && e0 + e1 > 0) {
        float f = a / (e0 + e1);
        e0 *= f;
        e1 *= f;
    }
    float p = s * a, src;
    if (p < e0)
        src = e0 > 0 ? p / e0 * b0 : 0;
    else if (p > a - e1)
        src = e1 > 0 ? n - (a - p) / e1 * b1 : n;
    else {
        float mid = a - e0 - e1;
        src = b0 + (mid > 0 ? (p - e0) / mid : 0.f) * (n - b0 - b1);
    }
    return n > 0 ? src / n : 0;
}

// A region's texels box-filtered to 1/2 or 1/4 of its size (premultiplied, row-major). A variant
// drawn at a quarter of its source size samples the quarter level once per pixel instead of
// supersampling the full image 16 times: the same average for a fraction of the work.
struct Level {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

// Built once per region and level and kept for the next variants of the same sprite (a panel at
// its few sizes); bounded by count, as regions are small next to the variant cache, and dropped
// with their texture's unpacked pixels.
using LevelKey = std::tuple<uint64_t, int, int, int, int, int>;
std::map<LevelKey, std::shared_ptr<const Level>>& Levels() {
    static std::map<LevelKey, std::shared_ptr<const Level>> cache;
    return cache;
}

std::shared_ptr<const Level> ReducedRegion(const Texture& tex, RectI r, int level) {
    auto& cache = Levels();
    LevelKey key{tex.Id(), r.x, r.y, r.w, r.h, level};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= 256) cache.clear();
    const int f = 1 << level;
    auto out = std::make_shared<Level>();
    out->w = std::max(1, (r.w + f - 1) / f);
    out->h = std::max(1, (r.h + f - 1) / f);
    out->px.resize(size_t(out->w) * size_t(out->h));
    const uint32_t* px = tex.Pixels();
    const size_t stride = size_t(tex.Width());
    for (int y = 0; y < out->h; ++y)
        for (int x = 0; x < out->w; ++x) {
            uint32_t sum[4] = {0, 0, 0, 0}, count = 0;
            for (int j = y * f; j < std::min(r.h, y * f + f); ++j)
                for (int i = x * f; i < std::min(r.w, x * f + f); ++i) {
                    uint32_t p = px[size_t(r.y + j) * stride + size_t(r.x + i)];
                    sum[0] += (p >> 16) & 0xFF, sum[1] += (p >> 8) & 0xFF, sum[2] += p & 0xFF,
                        sum[3] += p >> 24;
                    ++count;
                }
            auto avg = [&](uint32_t v) { return (v + count / 2) / count; };
            out->px[size_t(y) * size_t(out->w) + size_t(x)] =
                avg(sum[3]) << 24 | avg(sum[0]) << 16 | avg(sum[1]) << 8 | avg(sum[2]);
        }
    cache.emplace(key, out);
    return out;
}

// True when every texel of the region is the same (a plain colour, however it is stretched).
bool UniformRegion(const Texture& tex, RectI r) {
    if (double(r.w) * double(r.h) > 65536.0) return false;  // not worth a look: real art is not flat
    const uint32_t* px = tex.Pixels();
    const size_t stride = size_t(tex.Width());
    const uint32_t first = px[size_t(r.y) * stride + size_t(r.x)];
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            if (px[size_t(r.y + y) * stride + size_t(r.x + x)] != first) return false;
    return true;
}

struct Sampler {
    const VariantSpec& sp;
    const Texture& tex;
    const uint32_t* px;  // the texture's pixels, unpacked for this build
    size_t stride;
    std::shared_ptr<const Level> level;  // a reduced copy of the region to sample instead, or null
    float c = 1, sn = 0;                 // rotation of the rectangle
    float invW = 0, invH = 0, absW = 0, absH = 0;
    bool wrap = false;  // texture coordinates repeat (tiling or a scroll offset)
    bool rotUv = false;
    float uc = 1, us = 0;  // texture rotation
    float clipRight = 1;   // samples with s above this are empty
    float fillOrigin = 0;  // radial origin angle

    explicit Sampler(const VariantSpec& s)
        : sp(s), tex(*s.texture), px(tex.Pixels()), stride(size_t(tex.Width())) {
        float deg = s.rotationDeg;
        if (deg == 0) {
            c = 1, sn = 0;
        } else if (deg == 90) {
            c = 0, sn = 1;
        } else if (deg == 180) {
            c = -1, sn = 0;
        } else if (deg == 270) {
            c = 0, sn = -1;
        } else {
            c = std::cos(deg * Pi / 180.f);
            sn = std::sin(deg * Pi / 180.f);
        }
        invW = s.w != 0 ? 1.f / s.w : 0;
        invH = s.h != 0 ? 1.f / s.h : 0;
        absW = std::fabs(s.w);
        absH = std::fabs(s.h);
        const MaterialParams& m = s.material;
        wrap = s.mode == DrawMode::Tiled || m.mainTexOffset.x != 0 || m.mainTexOffset.y != 0;
        rotUv = m.rotateUvAmount != 0;
        // Sample at the inverse rotation so that the image appears turned counter-clockwise.
        uc = std::cos(m.rotateUvAmount);
        us = std::sin(m.rotateUvAmount);
        clipRight = 1.f - std::clamp(m.clipUvRight, 0.f, 1.f);
        static constexpr float origins[4] = {-Pi / 2, 0, Pi / 2, Pi};  // bottom, right, top, left
        fillOrigin = origins[std::clamp(s.fillOrigin, 0, 3)];
    }

    bool FillKeeps(float s, float t) const {
        float amount = sp.fillAmount;
        switch (sp.fill) {
            case FillMethod::None:
                return true;
            case FillMethod::Horizontal:
                return sp.fillOrigin == 1 ? s >= 1 - amount : s <= amount;
            case FillMethod::Vertical:
                return sp.fillOrigin == 1 ? t >= 1 - amount : t <= amount;
            case FillMethod::Radial360: {
                if (amount >= 1) return true;
                if (amount <= 0) return false;
                float a = std::atan2(t - 0.5f, s - 0.5f);
                float sweep = sp.fillClockwise ? fillOrigin - a : a - fillOrigin;
                sweep = sweep - TwoPi * std::floor(sweep / TwoPi);
                return sweep <= amount * TwoPi;
            }
        }
        return true;
    }

    int TexW() const { return level ? level->w : sp.region.w; }
    int TexH() const { return level ? level->h : sp.region.h; }

    uint32_t Texel(int x, int y) const {
        const int w = TexW(), h = TexH();
        if (wrap) {
            x %= w;
            if (x < 0) x += w;
            y %= h;
            if (y < 0) y += h;
        } else {
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(y, 0, h - 1);
        }
        if (level) return level->px[size_t(y) * size_t(w) + size_t(x)];
        return px[size_t(sp.region.y + y) * stride + size_t(sp.region.x + x)];
    }

    // Along one axis of an upright rectangle: where a sample at normalised position s (x) or t (y)
    // lands in the texture, as the two texel indices either side of it and the weight of the
    // second; false where the rectangle (or its clip) shows nothing. The same arithmetic as Sample,
    // so that a variant built from these tables is the very one Sample builds.
    struct Tap {
        int a = 0, b = 0;
        float f = 0;
        bool on = false;
    };
    int WrapIndex(int i, int n) const {
        if (wrap) {
            i %= n;
            return i < 0 ? i + n : i;
        }
        return std::clamp(i, 0, n - 1);
    }
    Tap ColumnTap(float s) const {
        if (!(s >= 0 && s < 1) || s > clipRight) return {};
        const RectI& r = sp.region;
        float u = sp.mode == DrawMode::Sliced
                      ? SliceAxis(s, absW, sp.kx, sp.border.left, sp.border.right, float(r.w))
                  : sp.mode == DrawMode::Tiled ? (s - sp.pivot.x) * absW / (float(r.w) * sp.kx)
                                               : s;
        if (wrap) u = Wrap01(u + sp.material.mainTexOffset.x);
        return TapAt(u * float(TexW()) - 0.5f, TexW());
    }
    Tap RowTap(float t) const {
        if (!(t >= 0 && t < 1)) return {};
        const RectI& r = sp.region;
        float v = sp.mode == DrawMode::Sliced
                      ? SliceAxis(t, absH, sp.ky, sp.border.bottom, sp.border.top, float(r.h))
                  : sp.mode == DrawMode::Tiled ? (t - sp.pivot.y) * absH / (float(r.h) * sp.ky) + sp.pivot.y
                                               : t;
        if (wrap) v = Wrap01(v + sp.material.mainTexOffset.y);
        return TapAt((1 - v) * float(TexH()) - 0.5f, TexH());
    }
    // The two texels either side of texel position `p` (0.5 past a texel's corner is its centre)
    // along an axis of `n` texels, and the weight of the second.
    Tap TapAt(float p, int n) const {
        Tap tp;
        const float p0 = std::floor(p);
        tp.f = p - p0;
        tp.a = WrapIndex(int(p0), n);
        tp.b = WrapIndex(int(p0) + 1, n);
        tp.on = true;
        return tp;
    }
    // The texel at indices already wrapped or clamped.
    uint32_t At(int x, int y) const {
        if (level) return level->px[size_t(y) * size_t(level->w) + size_t(x)];
        return px[size_t(sp.region.y + y) * stride + size_t(sp.region.x + x)];
    }

    // Adds the premultiplied colour (0..255 per channel) seen at offset (ox, oy) from the pivot.
    void Sample(float ox, float oy, float acc[4]) const {
        float rx = ox, ry = -oy;  // y up
        float lx = c * rx + sn * ry, ly = -sn * rx + c * ry;
        float s = lx * invW + sp.pivot.x, t = ly * invH + sp.pivot.y;
        if (!(s >= 0 && s < 1 && t >= 0 && t < 1)) return;
        if (s > clipRight) return;
        if (!FillKeeps(s, t)) return;
        const RectI& r = sp.region;
        float u, v;
        switch (sp.mode) {
            case DrawMode::Sliced:
                u = SliceAxis(s, absW, sp.kx, sp.border.left, sp.border.right, float(r.w));
                v = SliceAxis(t, absH, sp.ky, sp.border.bottom, sp.border.top, float(r.h));
                break;
            case DrawMode::Tiled:
                // Along the strip the tiles start at the pivot; across it the tile's own point at
                // the pivot fraction sits on the pivot, so that a one-row strip shows whole tiles
                // (a centre pivot centres the row) instead of two half rows.
                u = (s - sp.pivot.x) * absW / (float(r.w) * sp.kx);
                v = (t - sp.pivot.y) * absH / (float(r.h) * sp.ky) + sp.pivot.y;
                break;
            default:
                u = s, v = t;
                break;
        }
        if (rotUv) {
            float du = u - 0.5f, dv = v - 0.5f;
            u = 0.5f + uc * du + us * dv;
            v = 0.5f - us * du + uc * dv;
            if (!wrap && !(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return;
        }
        if (wrap) {
            u = Wrap01(u + sp.material.mainTexOffset.x);
            v = Wrap01(v + sp.material.mainTexOffset.y);
        }
        float fx = u * float(TexW()) - 0.5f, fy = (1 - v) * float(TexH()) - 0.5f;
        float x0f = std::floor(fx), y0f = std::floor(fy);
        float tx = fx - x0f, ty = fy - y0f;
        int x0 = int(x0f), y0 = int(y0f);
        uint32_t p00 = Texel(x0, y0), p10 = Texel(x0 + 1, y0), p01 = Texel(x0, y0 + 1),
                 p11 = Texel(x0 + 1, y0 + 1);
        float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
        for (int ch = 0; ch < 4; ++ch) {
            int shift = ch == 3 ? 24 : 16 - 8 * ch;  // r, g, b, a
            acc[ch] += w00 * float((p00 >> shift) & 0xFF) + w10 * float((p10 >> shift) & 0xFF) +
                       w01 * float((p01 >> shift) & 0xFF) + w11 * float((p11 >> shift) & 0xFF);
        }
    }
};

void Corners(const VariantSpec& sp, float xs[4], float ys[4]) {
    float deg = sp.rotationDeg * Pi / 180.f;
    float c = std::cos(deg), s = std::sin(deg);
    if (sp.rotationDeg == 0) c = 1, s = 0;
    if (sp.rotationDeg == 90) c = 0, s = 1;
    if (sp.rotationDeg == 180) c = -1, s = 0;
    if (sp.rotationDeg == 270) c = 0, s = -1;
    float lxs[2] = {-sp.pivot.x * sp.w, (1 - sp.pivot.x) * sp.w};
    float lys[2] = {-sp.pivot.y * sp.h, (1 - sp.pivot.y) * sp.h};
    int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // a closed loop around the rectangle
    for (int i = 0; i < 4; ++i) {
        float lx = lxs[order[i][0]], ly = lys[order[i][1]];
        xs[i] = c * lx - s * ly;
        ys[i] = -(s * lx + c * ly);
    }
}

#ifdef BV_COMPOSE_SSE2
// BuildVariant's shading of accumulated samples (lanes b, g, r, a) without brightness or flash,
// on the lanes: every lane takes the scalar code's operations in its order (IEEE single
// precision either way), so the pixel is the very one it makes.
inline bool ShadePlain(__m128 acc, __m128 inv, __m128 tint, float tintA, uint32_t& out) {
    // acc × inv / 255 × tint; the alpha lane is checked before its tint is applied as well.
    const __m128 base = _mm_div_ps(_mm_mul_ps(acc, inv), _mm_set1_ps(255.f));
    float a = _mm_cvtss_f32(_mm_shuffle_ps(base, base, _MM_SHUFFLE(3, 3, 3, 3)));
    if (a <= 0.5f / 255.f) return false;
    const __m128 tinted = _mm_mul_ps(base, tint);
    a *= tintA;
    if (a <= 0.5f / 255.f) return false;
    const __m128 q = _mm_mul_ps(
        _mm_max_ps(_mm_min_ps(_mm_div_ps(tinted, _mm_set1_ps(a)), _mm_set1_ps(1.f)), _mm_setzero_ps()),
        _mm_set1_ps(255.f));
    float c[4];
    _mm_storeu_ps(c, q);
    auto round8 = [](float v) { return uint32_t(double(v) + 0.5); };
    const uint32_t a8 = round8(std::min(a, 1.f) * 255.f);
    out = (a8 << 24) | (round8(c[2]) << 16) | (round8(c[1]) << 8) | round8(c[0]);
    return true;
}
#endif

}  // namespace

void DropReducedRegions(uint64_t textureId) {
    auto& cache = Levels();
    for (auto it = cache.lower_bound(LevelKey{textureId, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN});
         it != cache.end() && std::get<0>(it->first) == textureId;)
        it = cache.erase(it);
}

size_t VariantKeyHash::operator()(const VariantKey& k) const {
    uint64_t h = 1469598103934665603ull ^ k.texture;
    for (int32_t x : k.v) {
        h ^= uint64_t(uint32_t(x));
        h *= 1099511628211ull;
        h ^= h >> 29;
    }
    return size_t(h);
}

VariantKey Quantise(VariantSpec& sp) {
    VariantKey k;
    k.texture = sp.texture ? sp.texture->Id() : 0;
    auto& v = k.v;
    MaterialParams& m = sp.material;
    v[0] = sp.region.x, v[1] = sp.region.y, v[2] = sp.region.w, v[3] = sp.region.h;
    v[4] = Q(sp.pivot.x, 4096), v[5] = Q(sp.pivot.y, 4096);
    v[6] = Q(sp.w, 8), v[7] = Q(sp.h, 8);
    float deg = std::fmod(sp.rotationDeg, 360.f);
    if (deg < 0) deg += 360.f;
    v[8] = Q(deg, 8) % 2880;
    sp.rotationDeg = float(v[8]) / 8.f;
    v[9] = int32_t(sp.mode);
    if (sp.mode == DrawMode::Simple) {
        sp.kx = sp.ky = 1;
        sp.border = {};
    } else {
        v[10] = Q(sp.kx, 256), v[11] = Q(sp.ky, 256);
        if (sp.kx <= 0 || sp.ky <= 0) sp.kx = sp.ky = 1, v[10] = v[11] = 256;
    }
    if (sp.mode == DrawMode::Sliced) {
        v[12] = Q(sp.border.left, 16), v[13] = Q(sp.border.bottom, 16);
        v[14] = Q(sp.border.right, 16), v[15] = Q(sp.border.top, 16);
    } else {
        sp.border = {};
    }
    v[16] = (Q8(sp.tint.r) << 24) | (Q8(sp.tint.g) << 16) | (Q8(sp.tint.b) << 8) | Q8(sp.tint.a);
    m.hsvBright = std::max(0.f, m.hsvBright);
    v[17] = Q(m.hsvBright, 100);
    m.hitEffectBlend = std::clamp(m.hitEffectBlend, 0.f, 1.f);
    v[19] = Q(m.hitEffectBlend, 255);
    if (v[19] == 0) {
        m.hitEffectColor = {0, 0, 0, 1};
    } else {
        m.hitEffectColor.a = 1;
        v[18] = (Q8(m.hitEffectColor.r) << 16) | (Q8(m.hitEffectColor.g) << 8) | Q8(m.hitEffectColor.b);
    }
    m.clipUvRight = std::clamp(m.clipUvRight, 0.f, 1.f);
    v[20] = Q(m.clipUvRight, 1024);
    // A scroll moves in steps of one output pixel of the repeated image (never finer than one source
    // pixel), so that a scrolling strip cycles through a few cached variants instead of building a
    // new one every frame. The step count follows from fields already in the key.
    m.mainTexOffset = {Wrap01(m.mainTexOffset.x), Wrap01(m.mainTexOffset.y)};
    bool tiled = sp.mode == DrawMode::Tiled;
    int stepsX = ScrollSteps(tiled ? float(sp.region.w) * sp.kx : std::fabs(sp.w), sp.region.w);
    int stepsY = ScrollSteps(tiled ? float(sp.region.h) * sp.ky : std::fabs(sp.h), sp.region.h);
    v[21] = Q(m.mainTexOffset.x, float(stepsX)) % stepsX;
    v[22] = Q(m.mainTexOffset.y, float(stepsY)) % stepsY;
    m.mainTexOffset = {float(v[21]) / float(stepsX), float(v[22]) / float(stepsY)};
    float rot = std::fmod(m.rotateUvAmount, TwoPi);
    if (rot < 0) rot += TwoPi;
    v[23] = Q(rot, 1024);
    m.rotateUvAmount = rot;
    if (sp.fill != FillMethod::None && sp.fillAmount >= 1) sp.fill = FillMethod::None;
    if (sp.fill == FillMethod::None) {
        sp.fillAmount = 1, sp.fillOrigin = 0, sp.fillClockwise = true;
    } else {
        sp.fillAmount = std::max(0.f, sp.fillAmount);
        v[24] = int32_t(sp.fill);
        v[25] = Q(sp.fillAmount, 1024);
        sp.fillOrigin = std::clamp(sp.fillOrigin, 0, 3);
        v[26] = sp.fillOrigin;
        v[27] = sp.fillClockwise ? 1 : 0;
    }
    return k;
}

RectI VariantBounds(const VariantSpec& sp) {
    float xs[4], ys[4];
    Corners(sp, xs, ys);
    float minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    float minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    // A small tolerance keeps exact pixel edges (a 45 px tile stays 45 px wide).
    int x0 = int(std::floor(minX + 1e-3f)), x1 = int(std::ceil(maxX - 1e-3f));
    int y0 = int(std::floor(minY + 1e-3f)), y1 = int(std::ceil(maxY - 1e-3f));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Bitmap BuildVariant(const VariantSpec& sp, RectI bounds) {
    Bitmap bm;
    bm.x0 = bounds.x, bm.y0 = bounds.y, bm.w = bounds.w, bm.h = bounds.h;
    if (bm.w <= 0 || bm.h <= 0 || !sp.texture || sp.region.w <= 0 || sp.region.h <= 0 || sp.w == 0 ||
        sp.h == 0)
        return bm;
    bm.argb.assign(size_t(bm.w) * size_t(bm.h), 0u);
    Sampler smp(sp);

    // Supersample when shrinking (so a 96 px sprite drawn at 17 px averages its texels) and when
    // rotated by an odd angle (smooth edges).
    float sx = sp.mode == DrawMode::Simple ? smp.absW / float(sp.region.w) : sp.kx;
    float sy = sp.mode == DrawMode::Simple ? smp.absH / float(sp.region.h) : sp.ky;
    float shrink = 1.f / std::max(1e-3f, std::min(sx, sy));
    // Shrunk by two or more: sample a box-filtered half, quarter... of the region, with fewer
    // samples per pixel for what is left of the shrink.
    int lvl = 0;
    while (lvl < 4 && shrink >= 0.875f * float(2 << lvl)) ++lvl;  // a slight blur beats 4x the work
    if (lvl > 0 && sp.region.w >= (1 << lvl) && sp.region.h >= (1 << lvl)) {
        smp.level = ReducedRegion(*sp.texture, sp.region, lvl);
        shrink /= float(1 << lvl);
    }
    int n = std::clamp(int(std::ceil(shrink - 1e-3f)), 1, 4);
    float rot = sp.rotationDeg;
    const bool axisAligned = rot == 0 || rot == 90 || rot == 180 || rot == 270;
    if (!axisAligned) n = std::max(n, 2);
    const float inv = 1.f / float(n * n);

    const MaterialParams& m = sp.material;
    const Color t = sp.tint;
    const float tr = t.r * t.a, tg = t.g * t.a, tb = t.b * t.a;
    const float bright = m.hsvBright, blend = m.hitEffectBlend;
    const Color hit = m.hitEffectColor;

    float xs[4], ys[4];
    Corners(sp, xs, ys);
    // A plain colour (a dimmer, a bar) upright and without a fill or clip: every pixel wholly
    // inside the rectangle comes out the same, so it is worked out once.
    const bool flat = axisAligned && sp.fill == FillMethod::None && smp.clipRight >= 1 && !smp.rotUv &&
                      UniformRegion(*sp.texture, sp.region);
    const float inX0 = *std::min_element(xs, xs + 4), inX1 = *std::max_element(xs, xs + 4);
    const float inY0 = *std::min_element(ys, ys + 4), inY1 = *std::max_element(ys, ys + 4);
    // The pixel of accumulated samples (premultiplied 0..255 sums), tinted and with the material's
    // effects, as straight-alpha ARGB; false when it comes out transparent.
    auto shade = [&](const float acc[4], uint32_t& out) {
        float a = acc[3] * inv / 255.f;
        if (a <= 0.5f / 255.f) return false;
        float r = acc[0] * inv / 255.f * tr, g = acc[1] * inv / 255.f * tg, b = acc[2] * inv / 255.f * tb;
        a *= t.a;
        if (a <= 0.5f / 255.f) return false;
        if (bright != 1) {
            r = std::min(r * bright, a), g = std::min(g * bright, a), b = std::min(b * bright, a);
        }
        if (blend > 0) {
            r += (hit.r * a - r) * blend, g += (hit.g * a - g) * blend, b += (hit.b * a - b) * blend;
        }
        // Rounds half away from zero like std::lround (exact in double), at a fraction of its cost.
        auto round8 = [](float v) { return uint32_t(double(v) + 0.5); };
        auto to8 = [a, round8](float premul) { return round8(std::clamp(premul / a, 0.f, 1.f) * 255.f); };
        uint32_t a8 = round8(std::min(a, 1.f) * 255.f);
        out = (a8 << 24) | (to8(r) << 16) | (to8(g) << 8) | to8(b);
        return true;
    };

    // Upright and without a texture rotation or fill (most sprites, panels and strips): where a
    // sample lands depends on its column alone along x and its row alone along y, so both are
    // worked out once into tables and each pixel only mixes its texels.
    if (rot == 0 && !smp.rotUv && sp.fill == FillMethod::None && !flat) {
#ifdef BV_COMPOSE_SSE2
        // Without brightness or flash (most looks) a pixel is shaded on its lanes as well.
        const bool plainShade = bright == 1 && !(blend > 0);
        const __m128 invN = _mm_set1_ps(inv), tint4 = _mm_setr_ps(tb, tg, tr, t.a);
        const float ta = t.a;
#endif
        std::vector<Sampler::Tap> cols(size_t(bm.w) * size_t(n)), rows(static_cast<size_t>(n));
        for (int x = 0; x < bm.w; ++x)
            for (int i = 0; i < n; ++i) {
                const float rx = float(bm.x0 + x) + (float(i) + 0.5f) / float(n);
                cols[size_t(x) * size_t(n) + size_t(i)] = smp.ColumnTap(rx * smp.invW + sp.pivot.x);
            }
        for (int by = 0; by < bm.h; ++by) {
            const float y0 = float(bm.y0 + by);
            bool any = false;
            for (int j = 0; j < n; ++j) {
                const float ry = -(y0 + (float(j) + 0.5f) / float(n));
                rows[size_t(j)] = smp.RowTap(ry * smp.invH + sp.pivot.y);
                any = any || rows[size_t(j)].on;
            }
            if (!any) continue;
            uint32_t* row = bm.argb.data() + size_t(by) * size_t(bm.w);
            for (int x = 0; x < bm.w; ++x) {
                float acc[4] = {0, 0, 0, 0};
#ifdef BV_COMPOSE_SSE2
                // The same sums on the four channels at once: each lane adds the very products
                // in the very order of the loop below, so the pixels come out bit for bit alike.
                __m128i zero = _mm_setzero_si128();
                auto channels = [zero](uint32_t p) {  // lanes b, g, r, a
                    const __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero);
                    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, zero));
                };
                __m128 sum = _mm_setzero_ps();
                for (int j = 0; j < n; ++j) {
                    const Sampler::Tap& ty = rows[size_t(j)];
                    if (!ty.on) continue;
                    for (int i = 0; i < n; ++i) {
                        const Sampler::Tap& tx = cols[size_t(x) * size_t(n) + size_t(i)];
                        if (!tx.on) continue;
                        const float w00 = (1 - tx.f) * (1 - ty.f), w10 = tx.f * (1 - ty.f),
                                    w01 = (1 - tx.f) * ty.f, w11 = tx.f * ty.f;
                        __m128 s4 = _mm_mul_ps(_mm_set1_ps(w00), channels(smp.At(tx.a, ty.a)));
                        s4 = _mm_add_ps(s4, _mm_mul_ps(_mm_set1_ps(w10), channels(smp.At(tx.b, ty.a))));
                        s4 = _mm_add_ps(s4, _mm_mul_ps(_mm_set1_ps(w01), channels(smp.At(tx.a, ty.b))));
                        s4 = _mm_add_ps(s4, _mm_mul_ps(_mm_set1_ps(w11), channels(smp.At(tx.b, ty.b))));
                        sum = _mm_add_ps(sum, s4);
                    }
                }
                if (plainShade) {
                    if (ShadePlain(sum, invN, tint4, ta, row[x])) bm.empty = false;
                    continue;
                }
                float bgra[4];
                _mm_storeu_ps(bgra, sum);
                acc[0] = bgra[2], acc[1] = bgra[1], acc[2] = bgra[0], acc[3] = bgra[3];
#else
                for (int j = 0; j < n; ++j) {
                    const Sampler::Tap& ty = rows[size_t(j)];
                    if (!ty.on) continue;
                    for (int i = 0; i < n; ++i) {
                        const Sampler::Tap& tx = cols[size_t(x) * size_t(n) + size_t(i)];
                        if (!tx.on) continue;
                        const uint32_t p00 = smp.At(tx.a, ty.a), p10 = smp.At(tx.b, ty.a),
                                       p01 = smp.At(tx.a, ty.b), p11 = smp.At(tx.b, ty.b);
                        const float w00 = (1 - tx.f) * (1 - ty.f), w10 = tx.f * (1 - ty.f),
                                    w01 = (1 - tx.f) * ty.f, w11 = tx.f * ty.f;
                        for (int ch = 0; ch < 4; ++ch) {
                            int shift = ch == 3 ? 24 : 16 - 8 * ch;  // r, g, b, a
                            acc[ch] +=
                                w00 * float((p00 >> shift) & 0xFF) + w10 * float((p10 >> shift) & 0xFF) +
                                w01 * float((p01 >> shift) & 0xFF) + w11 * float((p11 >> shift) & 0xFF);
                        }
                    }
                }
#endif
                if (shade(acc, row[x])) bm.empty = false;
            }
        }
        return bm;
    }

    bool haveFlat = false;
    uint32_t flatPixel = 0;
    for (int by = 0; by < bm.h; ++by) {
        // The rectangle's horizontal extent within this pixel row (it is convex).
        float y0 = float(bm.y0 + by), y1 = y0 + 1;
        float lo = 1e30f, hi = -1e30f;
        for (int i = 0; i < 4; ++i) {
            float ax = xs[i], ay = ys[i], bx = xs[(i + 1) % 4], byy = ys[(i + 1) % 4];
            float ya = std::min(ay, byy), yb = std::max(ay, byy);
            if (yb < y0 || ya > y1) continue;
            if (yb - ya < 1e-6f) {
                lo = std::min({lo, ax, bx});
                hi = std::max({hi, ax, bx});
                continue;
            }
            for (float yy : {std::max(ya, y0), std::min(yb, y1)}) {
                float x = ax + (bx - ax) * (yy - ay) / (byy - ay);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        if (lo > hi) continue;
        int xa = std::max(bm.x0, int(std::floor(lo)) - 1),
            xb = std::min(bm.x0 + bm.w, int(std::ceil(hi)) + 1);
        uint32_t* row = bm.argb.data() + size_t(by) * size_t(bm.w);
        const bool rowInside = flat && y0 >= inY0 && y1 <= inY1;
        for (int x = xa; x < xb; ++x) {
            const bool inside = rowInside && float(x) >= inX0 && float(x + 1) <= inX1;
            if (inside && haveFlat) {
                row[x - bm.x0] = flatPixel;
                continue;
            }
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    smp.Sample(float(x) + (float(i) + 0.5f) / float(n), y0 + (float(j) + 0.5f) / float(n),
                               acc);
            if (!shade(acc, row[x - bm.x0])) continue;
            bm.empty = false;
            if (inside) {
                haveFlat = true;
                flatPixel = row[x - bm.x0];
            }
        }
    }
    return bm;
}

}  // namespace Engine::Render::Internal
