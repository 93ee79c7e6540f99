// Small value types for positions, colours and 3-D affine transforms.
#pragma once

#include <cmath>

namespace pf {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr bool operator==(const Vec3&) const = default;
};

inline float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline float Distance(Vec3 a, Vec3 b) { return Length(a - b); }
inline float Distance(Vec2 a, Vec2 b) { return Length(a - b); }

// A NaN fails both comparisons and comes back as NaN, so the result is in 0..1 only for real
// numbers.
inline constexpr float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
// t is not clamped: Lerp(10, 20, 1.5) gives 25, so a caller that must stay between a and b clamps
// t first, for example with Clamp01.
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
inline constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

// Colour with straight (not premultiplied) alpha, channels in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
};
inline constexpr Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
// Multiplies channel by channel, alpha included, without clamping: white leaves the other colour
// unchanged, and alpha 0.5 on alpha 0.5 gives 0.25.
inline constexpr Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Affine 3-D transform, row-major 3x4: p' = M * (p, 1).
struct Mat34 {
    // The fourth row, 0 0 0 1, is implied, so the product and the inverse have to account for it
    // by hand.
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static Mat34 Identity() { return {}; }
    static Mat34 Translate(Vec3 t) {
        Mat34 r;
        r.m[0][3] = t.x;
        r.m[1][3] = t.y;
        r.m[2][3] = t.z;
        return r;
    }
    static Mat34 Scale(Vec3 s) {
        Mat34 r;
        r.m[0][0] = s.x;
        r.m[1][1] = s.y;
        r.m[2][2] = s.z;
        return r;
    }
    // Euler angles in degrees, applied z first, then x, then y (the usual UI-engine order).
    static Mat34 RotateEuler(Vec3 deg);

    // The right-hand transform acts first: (A * B).Apply(p) matches A.Apply(B.Apply(p)) up to
    // rounding. Translate by 5 times scale by 2 sends x = 1 to 7, while the reverse order sends it
    // to 12.
    Mat34 operator*(const Mat34& o) const {
        Mat34 r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
                // The implied row of o holds 1 in the last column alone, so this matrix's own
                // translation is added there and nowhere else.
                if (j == 3) v += m[i][3];
                r.m[i][j] = v;
            }
        }
        return r;
    }
    Vec3 Apply(Vec3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    // Inverse of an affine transform; a singular matrix (a zero scale) yields identity.
    Mat34 Inverse() const;
};

inline Mat34 Mat34::RotateEuler(Vec3 deg) {
    const float k = 3.14159265358979323846f / 180.0f;
    const float cx = std::cos(deg.x * k), sx = std::sin(deg.x * k);
    const float cy = std::cos(deg.y * k), sy = std::sin(deg.y * k);
    const float cz = std::cos(deg.z * k), sz = std::sin(deg.z * k);
    Mat34 rx, ry, rz;
    rx.m[1][1] = cx; rx.m[1][2] = -sx; rx.m[2][1] = sx; rx.m[2][2] = cx;
    ry.m[0][0] = cy; ry.m[0][2] = sy; ry.m[2][0] = -sy; ry.m[2][2] = cy;
    rz.m[0][0] = cz; rz.m[0][1] = -sz; rz.m[1][0] = sz; rz.m[1][1] = cz;
    return ry * rx * rz;
}

inline Mat34 Mat34::Inverse() const {
    const float a = m[0][0], b = m[0][1], c = m[0][2];
    const float d = m[1][0], e = m[1][1], f = m[1][2];
    const float g = m[2][0], h = m[2][1], i = m[2][2];
    // Cofactors of the first row. B already carries its minus sign, so the determinant is a plain
    // sum, and all three are reused as the first column of the inverse.
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    // The test is on the determinant, which shrinks with the product of the scales: a uniform
    // scale of 0.00005 gives about 1.25e-13 and also falls back to identity, though it is not
    // zero.
    if (std::fabs(det) < 1e-12f) return Identity();
    const float inv = 1.0f / det;
    Mat34 r;
    r.m[0][0] = A * inv;
    r.m[0][1] = -(b * i - c * h) * inv;
    r.m[0][2] = (b * f - c * e) * inv;
    r.m[1][0] = B * inv;
    r.m[1][1] = (a * i - c * g) * inv;
    r.m[1][2] = -(a * f - c * d) * inv;
    r.m[2][0] = C * inv;
    r.m[2][1] = -(a * h - b * g) * inv;
    r.m[2][2] = (a * e - b * d) * inv;
    const Vec3 t{m[0][3], m[1][3], m[2][3]};
    // The inverse translation is the old one sent through the inverted 3x3 part and negated, so
    // that part has to be filled in before this loop. With scale 2 and x translation 10 it is -5,
    // and x = 14 maps back to 7 - 5 = 2.
    for (int row = 0; row < 3; ++row)
        r.m[row][3] = -(r.m[row][0] * t.x + r.m[row][1] * t.y + r.m[row][2] * t.z);
    return r;
}

// Wraps an angle in degrees into [0, 360).
inline float WrapDegrees(float a) {
    float r = std::fmod(a, 360.0f);
    // fmod keeps the sign of its input, so -450 leaves -90 here and becomes 270.
    if (r < 0) r += 360.0f;
    // A tiny negative remainder such as -0.000001 rounds to exactly 360 when 360 is added in
    // float; this brings it to 0 and keeps the upper bound exclusive.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

}  // namespace pf
