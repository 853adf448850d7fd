// SpanBlit.cpp — the surface backends' alpha blit (see internal/SpanBlit.h): one scalar rule for
// a pixel, and the same rule on four (SSE2) or eight (AVX2) pixels at a time.
#include "render/internal/SpanBlit.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BV_SPAN_X86 1
#endif

namespace Engine::Render::Internal {

namespace {

// One pixel: opaque texels replace, clear ones leave the target alone, translucent ones mix red
// and blue together and green apart, in 8-bit fixed point, as SDL's RLE blit does.
inline uint32_t BlendPixel(uint32_t s, uint32_t d) {
    const uint32_t alpha = s >> 24;
    if (alpha == 255) return s;
    if (alpha == 0) return d;
    const uint32_t s1 = s & 0xff00ffu, d1 = d & 0xff00ffu;
    const uint32_t rb = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ffu;
    const uint32_t sg = s & 0xff00u, dg = d & 0xff00u;
    const uint32_t g = (dg + ((sg - dg) * alpha >> 8)) & 0xff00u;
    return rb | g | 0xff000000u;
}

void BlendScalar(uint32_t* dst, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i]);
}

#ifdef BV_SPAN_X86
// The low 32 bits of t × a in each lane (a < 256 in both 16-bit halves), from 16-bit products:
// SSE2 has no 32-bit multiply.
inline __m128i MulLo32(__m128i t, __m128i a) {
    return _mm_add_epi32(_mm_mullo_epi16(t, a), _mm_slli_epi32(_mm_mulhi_epu16(t, a), 16));
}

void BlendSse2(uint32_t* dst, const uint32_t* src, int n) {
    const __m128i rbMask = _mm_set1_epi32(0xff00ff), gMask = _mm_set1_epi32(0xff00);
    const __m128i aMask = _mm_set1_epi32(int(0xff000000u)), zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i sa = _mm_and_si128(s, aMask);
        const __m128i opaque = _mm_cmpeq_epi32(sa, aMask), clear = _mm_cmpeq_epi32(sa, zero);
        if (_mm_movemask_epi8(opaque) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        if (_mm_movemask_epi8(clear) == 0xffff) continue;
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const __m128i a2 = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        const __m128i d1 = _mm_and_si128(d, rbMask);
        const __m128i rb = _mm_and_si128(
            _mm_add_epi32(d1, _mm_srli_epi32(MulLo32(_mm_sub_epi32(_mm_and_si128(s, rbMask), d1), a2), 8)),
            rbMask);
        const __m128i dg = _mm_and_si128(d, gMask);
        const __m128i g = _mm_and_si128(
            _mm_add_epi32(dg, _mm_srli_epi32(MulLo32(_mm_sub_epi32(_mm_and_si128(s, gMask), dg), a2), 8)),
            gMask);
        __m128i out = _mm_or_si128(_mm_or_si128(rb, g), aMask);
        out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
        out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    BlendScalar(dst + i, src + i, n - i);
}

// Eight pixels (s over d) as BlendPixel mixes each.
__attribute__((target("avx2"))) inline __m256i Blend8(__m256i s, __m256i d) {
    const __m256i rbMask = _mm256_set1_epi32(0xff00ff), gMask = _mm256_set1_epi32(0xff00);
    const __m256i aMask = _mm256_set1_epi32(int(0xff000000u)), zero = _mm256_setzero_si256();
    const __m256i sa = _mm256_and_si256(s, aMask);
    const __m256i opaque = _mm256_cmpeq_epi32(sa, aMask), clear = _mm256_cmpeq_epi32(sa, zero);
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    const __m256i d1 = _mm256_and_si256(d, rbMask);
    const __m256i rb = _mm256_and_si256(
        _mm256_add_epi32(
            d1, _mm256_srli_epi32(
                    _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_and_si256(s, rbMask), d1), alpha), 8)),
        rbMask);
    const __m256i dg = _mm256_and_si256(d, gMask);
    const __m256i g = _mm256_and_si256(
        _mm256_add_epi32(
            dg, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(_mm256_and_si256(s, gMask), dg), alpha),
                                  8)),
        gMask);
    __m256i out = _mm256_or_si256(_mm256_or_si256(rb, g), aMask);
    out = _mm256_blendv_epi8(out, d, clear);
    return _mm256_blendv_epi8(out, s, opaque);
}

__attribute__((target("avx2"))) void BlendAvx2(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Blend8(s, d));
    }
    if (i == n) return;
    // The last few as one masked block (the lanes past the end are neither read nor written):
    // one by one they cost several times more, and handing them to the SSE2 loop with the upper
    // halves in use stalls on the switch between the two encodings.
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
    const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask);
    const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask, Blend8(s, d));
}

using BlendFn = void (*)(uint32_t*, const uint32_t*, int);
BlendFn PickBlend() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? BlendAvx2 : BlendSse2;
}
const BlendFn Blend = PickBlend();
#else
const auto Blend = BlendScalar;
#endif

}  // namespace

SpanImage MakeSpanImage(int w, int h, const void* pixels, int pitch) {
    SpanImage img;
    img.w = std::max(0, w), img.h = std::max(0, h);
    img.rows.resize(size_t(img.h));
    // Only the visible part of each row is kept: clear margins cost neither memory nor time.
    for (int y = 0; y < img.h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + ptrdiff_t(y) * pitch);
        int x0 = 0, x1 = img.w;
        while (x0 < x1 && (row[x0] >> 24) == 0) ++x0;
        while (x1 > x0 && (row[x1 - 1] >> 24) == 0) --x1;
        SpanImage::Row& r = img.rows[size_t(y)];
        r.x0 = x0, r.x1 = x1, r.at = img.px.size();
        r.opaque = std::all_of(row + x0, row + x1, [](uint32_t p) { return (p >> 24) == 255; });
        img.px.insert(img.px.end(), row + x0, row + x1);
    }
    img.px.shrink_to_fit();
    return img;
}

void SpanBlit(const SpanImage& image, SDL_Surface* target, const SDL_Rect& clip, int x, int y) {
    const int top = std::max(y, clip.y), bottom = std::min(y + image.h, clip.y + clip.h);
    const int left = clip.x, right = clip.x + clip.w;
    auto* base = static_cast<uint8_t*>(target->pixels);
    for (int ty = top; ty < bottom; ++ty) {
        const SpanImage::Row& r = image.rows[size_t(ty - y)];
        const int a = std::max(x + r.x0, left), b = std::min(x + r.x1, right);
        if (a >= b) continue;
        uint32_t* dst = reinterpret_cast<uint32_t*>(base + ptrdiff_t(ty) * target->pitch) + a;
        const uint32_t* src = image.px.data() + r.at + size_t(a - x - r.x0);
        if (r.opaque)
            std::memcpy(dst, src, size_t(b - a) * 4);
        else
            Blend(dst, src, b - a);
    }
}

}  // namespace Engine::Render::Internal
