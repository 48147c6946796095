#pragma once
// 2D affine maths for the canvas passes: a transform chain projected onto the
// screen plane (overlay canvases use screen pixels as world units).

#include "engine/object/Math.h"
#include "engine/object/Transform.h"

namespace engine {

struct Affine2D {
    // | a c tx |
    // | b d ty |
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    friend Affine2D operator*(const Affine2D& m, const Affine2D& n) {
        return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
                m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }
    bool Invert(Affine2D& out) const {
        float det = a * d - b * c;
        if (det > -1e-12f && det < 1e-12f) return false;
        float id = 1.0f / det;
        out.a = d * id, out.b = -b * id, out.c = -c * id, out.d = a * id;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
    // No rotation or shear: rectangles stay axis-aligned.
    bool axisAligned() const { return b == 0 && c == 0; }

    static Affine2D Local(const Transform& t) {
        Quaternion q = t.localRotation();
        Vector3 s = t.localScale();
        Vector3 p = t.localPosition();
        Affine2D m;
        if (q.x == 0 && q.y == 0 && q.z == 0) {
            m.a = s.x, m.d = s.y;
        } else {
            // Upper-left 2x2 of the rotation matrix, times the scale.
            float m00 = 1 - 2 * (q.y * q.y + q.z * q.z), m01 = 2 * (q.x * q.y - q.w * q.z);
            float m10 = 2 * (q.x * q.y + q.w * q.z), m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
            m.a = m00 * s.x, m.b = m10 * s.x, m.c = m01 * s.y, m.d = m11 * s.y;
        }
        m.tx = p.x, m.ty = p.y;
        return m;
    }
};

inline Affine2D WorldMatrixOf(const Transform* t) {
    if (!t) return {};
    Affine2D m = Affine2D::Local(*t);
    for (Transform* p = t->parent(); p; p = p->parent()) m = Affine2D::Local(*p) * m;
    return m;
}

}  // namespace engine
