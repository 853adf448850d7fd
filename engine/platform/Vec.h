// Vec.h — small value types shared by every engine module and the game: 2D/3D vectors and
// colours, with the game's comparison rules built in.
//
// Rules the game relies on everywhere:
//   - Normalized() of a vector shorter than 1e-5 is the zero vector (never NaN).
//   - operator== means "the squared length of the difference is below 1e-10", not bit equality.
//   - Angle(a, b) is 0 when |a|·|b| < 1e-15, else acos of the clamped normalised dot, in degrees.
#pragma once

#include <algorithm>
#include <cmath>

namespace Engine {

// The rules above, written once for Vec2 and Vec3.
namespace VecRules {

template <class V>
V Normalized(V v) {
    float m = v.Magnitude();
    return m > 1e-5f ? v / m : V{};
}

template <class V>
bool Near(V a, V b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}

template <class V>
float AngleDegrees(V a, V b) {
    double d = std::sqrt(double(a.SqrMagnitude()) * double(b.SqrMagnitude()));
    if (d < 1e-15) return 0.f;
    double c = std::clamp(double(V::Dot(a, b)) / d, -1.0, 1.0);
    return float(std::acos(c) * 57.29577951308232);
}

}  // namespace VecRules

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector in the same direction; the zero vector when shorter than 1e-5.
    Vec2 Normalized() const { return VecRules::Normalized(*this); }
    // Approximate equality: squared distance below 1e-10.
    bool operator==(Vec2 o) const { return VecRules::Near(*this, o); }
    bool operator!=(Vec2 o) const { return !(*this == o); }

    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    static float Angle(Vec2 a, Vec2 b) { return VecRules::AngleDegrees(a, b); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    friend constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the 2D engine it mimics
    constexpr explicit operator Vec2() const { return {x, y}; }
    constexpr Vec2 xy() const { return {x, y}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vec3 Normalized() const { return VecRules::Normalized(*this); }
    bool operator==(Vec3 o) const { return VecRules::Near(*this, o); }
    bool operator!=(Vec3 o) const { return !(*this == o); }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    static float Angle(Vec3 a, Vec3 b) { return VecRules::AngleDegrees(a, b); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    friend constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
};

// Linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // From 0xRRGGBB or 0xRRGGBBAA (when hasAlpha).
    static constexpr Color Hex(unsigned v, bool hasAlpha = false) {
        if (!hasAlpha) v = (v << 8) | 0xFFu;
        return {float((v >> 24) & 0xFF) / 255.f, float((v >> 16) & 0xFF) / 255.f,
                float((v >> 8) & 0xFF) / 255.f, float(v & 0xFF) / 255.f};
    }
    static Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace Engine
