#include "platform/physics/CapsuleQueries.hpp"

#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/physics/HeightfieldShape.hpp"

namespace isl {

namespace {

btScalar Clamp01(btScalar v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

btVector3 ClosestPointTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                               const btVector3& c) {
  // Voronoi regions of the vertices, then the edges, then the face.
  btVector3 ab = b - a, ac = c - a, ap = p - a;
  btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  btVector3 bp = p - b;
  btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  btVector3 cp = p - c;
  btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  btScalar sum = va + vb + vc;
  if (sum <= 0) return a;  // degenerate triangle
  return a + ab * (vb / sum) + ac * (vc / sum);
}

// What a probe is tested against: a triangle, a segment with a radius (a
// sphere when both ends meet), or a box (half extents in v[0]; point probes
// only). Local to the object's frame.
enum class FeatureKind { kTriangle, kSegment, kBox };
struct Feature {
  FeatureKind kind = FeatureKind::kTriangle;
  btVector3 v[3];
  btScalar radius = 0;
};

// Distance between the probe's segment and the feature's core, with the
// closest points.
btScalar Closest(const Feature& f, const btVector3& a, const btVector3& b, btVector3& onProbe,
                 btVector3& onFeature) {
  btScalar d2;
  switch (f.kind) {
    case FeatureKind::kTriangle:
      d2 = ClosestSegmentTriangle(a, b, f.v, onProbe, onFeature);
      break;
    case FeatureKind::kSegment:
      d2 = ClosestSegmentSegment(a, b, f.v[0], f.v[1], onProbe, onFeature);
      break;
    default: {
      const btVector3& h = f.v[0];
      onProbe = a;
      onFeature.setValue(std::clamp(a.x(), -h.x(), h.x()), std::clamp(a.y(), -h.y(), h.y()),
                         std::clamp(a.z(), -h.z(), h.z()));
      d2 = (a - onFeature).length2();
    }
  }
  return std::sqrt(d2);
}

// Distance between convex sets moving apart linearly is convex in time, so a
// Newton step from the left never passes the first touch: each step moves to
// where the current closing speed would close the gap. A touch is reported
// within kTouch of contact, never at it.
constexpr btScalar kTouch = 1e-4f;

bool SweepFeature(const Feature& f, const SegmentProbe& p, const btVector3& motion, btScalar best,
                  btScalar& fraction, btVector3& normal, btVector3& point) {
  const btScalar reach = p.radius + f.radius;
  btScalar t = 0;
  for (int it = 0; it < 24; ++it) {
    btVector3 shift = motion * t, onProbe, onFeature;
    btScalar d = Closest(f, p.a + shift, p.b + shift, onProbe, onFeature);
    // Overlapping at the start (deeper than the touch tolerance): no hit.
    if (it == 0 && (d < reach - kTouch || d <= 1e-7f)) return false;
    btVector3 n = (onProbe - onFeature) / d;
    btScalar gap = d - reach;
    btScalar closing = -n.dot(motion);
    // Resting in contact and moving along or away: free.
    if (it == 0 && gap <= kTouch && closing <= 1e-5f * motion.length()) return false;
    if (gap > kTouch) {
      if (closing <= 1e-9f) return false;  // moving apart: never touches
      // Aim half the tolerance short, so the closest points never meet
      // (a ray ends on a face exactly otherwise, with no normal left).
      t += (gap - kTouch * 0.5f) / closing;
      if (t >= best) return false;
      continue;
    }
    fraction = t;
    normal = n;
    point = onFeature + n * f.radius;
    return true;
  }
  // Still closing in after many steps: stop here, short of the touch.
  btVector3 shift = motion * t, onProbe, onFeature;
  btScalar d = Closest(f, p.a + shift, p.b + shift, onProbe, onFeature);
  fraction = t;
  normal = (onProbe - onFeature) / d;
  point = onFeature + normal * f.radius;
  return true;
}

// The way out of a feature the probe overlaps (empty when it does not).
bool FeaturePush(const Feature& f, const SegmentProbe& p, btVector3& push) {
  const btScalar reach = p.radius + f.radius;
  btVector3 onProbe, onFeature;
  btScalar d = Closest(f, p.a, p.b, onProbe, onFeature);
  if (d >= reach) return false;
  btVector3 n;
  if (d > 1e-6f) {
    n = (onProbe - onFeature) / d;
  } else if (f.kind == FeatureKind::kTriangle) {
    // The segment crosses the face: out along the face normal, on the side
    // the probe's middle is.
    n = (f.v[1] - f.v[0]).cross(f.v[2] - f.v[0]);
    if (n.length2() < 1e-20f) return false;
    n.normalize();
    if (n.dot((p.a + p.b) * 0.5f - f.v[0]) < 0) n = -n;
  } else if (f.kind == FeatureKind::kBox) {
    // The point is inside: out through the nearest face.
    const btVector3& h = f.v[0];
    int axis = 0;
    btScalar room = h[0] - std::fabs(p.a[0]);
    for (int k = 1; k < 3; ++k)
      if (h[k] - std::fabs(p.a[k]) < room) {
        room = h[k] - std::fabs(p.a[k]);
        axis = k;
      }
    n.setValue(0, 0, 0);
    n[axis] = p.a[axis] < 0 ? -1 : 1;
    d = -room;
  } else {
    // Core segments cross: apart sideways, or up when they are parallel.
    n = (p.b - p.a).cross(f.v[1] - f.v[0]);
    if (n.length2() < 1e-12f) n = btVector3(0, 1, 0);
    n.normalize();
    if (n.dot((p.a + p.b) * 0.5f - (f.v[0] + f.v[1]) * 0.5f) < 0) n = -n;
  }
  btVector3 want = n * (reach - d);
  for (int k = 0; k < 3; ++k)
    if (std::fabs(want[k]) > std::fabs(push[k])) push[k] = want[k];
  return true;
}

bool TriangleInBox(const btVector3 (&t)[3], const btVector3& lo, const btVector3& hi) {
  btVector3 tlo = t[0], thi = t[0];
  tlo.setMin(t[1]);
  tlo.setMin(t[2]);
  thi.setMax(t[1]);
  thi.setMax(t[2]);
  return tlo.x() <= hi.x() && thi.x() >= lo.x() && tlo.y() <= hi.y() && thi.y() >= lo.y() &&
         tlo.z() <= hi.z() && thi.z() >= lo.z();
}

// Calls fn(triangle) for the triangles of a concave shape whose bounds meet
// the local box [lo, hi].
template <class Fn>
void ForEachTriangle(const btCollisionShape& shape, const btVector3& lo, const btVector3& hi,
                     Fn&& fn) {
  if (shape.getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
    // Only the cells under the box (Bullet adds a ring of cells around it).
    const auto& hf = static_cast<const HeightfieldShape&>(shape);
    btVector3 o = hf.gridOrigin();
    const btVector3& cell = hf.getLocalScaling();
    auto range = [](btScalar a, btScalar b, btScalar origin, btScalar size, int cells, int& i0,
                    int& i1) {
      btScalar fa = std::floor((a - origin) / size), fb = std::floor((b - origin) / size);
      if (fb < 0 || fa > cells - 1) return false;
      i0 = static_cast<int>(std::max<btScalar>(fa, 0));
      i1 = static_cast<int>(std::min<btScalar>(fb, cells - 1));
      return true;
    };
    int x0, x1, z0, z1;
    if (!range(lo.x(), hi.x(), o.x(), cell.x(), hf.width() - 1, x0, x1) ||
        !range(lo.z(), hi.z(), o.z(), cell.z(), hf.length() - 1, z0, z1))
      return;
    btVector3 a[3], b[3];
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        hf.CellTriangles(x, z, a, b);
        if (TriangleInBox(a, lo, hi)) fn(a);
        if (TriangleInBox(b, lo, hi)) fn(b);
      }
    return;
  }
  struct Cb : btTriangleCallback {
    Fn* fn;
    btVector3 lo, hi;
    void processTriangle(btVector3* tri, int, int) override {
      btVector3(&t)[3] = *reinterpret_cast<btVector3(*)[3]>(tri);
      if (TriangleInBox(t, lo, hi)) (*fn)(t);
    }
  } cb;
  cb.fn = &fn;
  cb.lo = lo;
  cb.hi = hi;
  static_cast<const btConcaveShape&>(shape).processAllTriangles(&cb, lo, hi);
}

bool IsPoint(const SegmentProbe& p) {
  return p.a == p.b;
}

bool SegmentShape(const btCollisionShape& shape, const SegmentProbe& probe, Feature& f) {
  f.kind = FeatureKind::kSegment;
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    if (!IsPoint(probe)) return false;
    f.kind = FeatureKind::kBox;
    f.v[0] = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    f.radius = 0;
    return true;
  }
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    f.v[0] = f.v[1] = btVector3(0, 0, 0);
    f.radius = static_cast<const btSphereShape&>(shape).getRadius();
    return true;
  }
  if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto& c = static_cast<const btCapsuleShape&>(shape);
    btVector3 half(0, 0, 0);
    half[c.getUpAxis()] = c.getHalfHeight();
    f.v[0] = -half;
    f.v[1] = half;
    f.radius = c.getRadius();
    return true;
  }
  return false;
}

// Whether all the points are farther than `reach` from the triangle's plane
// on one side: then none of them, nor the segments between, can touch it.
bool ClearOfPlane(const btVector3 (&t)[3], std::initializer_list<btVector3> points,
                  btScalar reach) {
  btVector3 n = (t[1] - t[0]).cross(t[2] - t[0]);
  btScalar len = n.length();
  if (len < 1e-12f) return false;
  btScalar limit = reach * len, lo = BT_LARGE_FLOAT, hi = -BT_LARGE_FLOAT;
  for (const btVector3& p : points) {
    btScalar d = n.dot(p - t[0]);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  return lo > limit || hi < -limit;
}

SegmentProbe ToLocal(const btTransform& inv, const SegmentProbe& p) {
  return {inv * p.a, inv * p.b, p.radius};
}

}  // namespace

btScalar ClosestSegmentSegment(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                               const btVector3& q2, btVector3& c1, btVector3& c2) {
  btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
  constexpr btScalar kEps = 1e-12f;
  btScalar s = 0, t = 0;
  if (a <= kEps && e <= kEps) {
    s = t = 0;
  } else if (a <= kEps) {
    t = Clamp01(f / e);
  } else {
    btScalar c = d1.dot(r);
    if (e <= kEps) {
      s = Clamp01(-c / a);
    } else {
      btScalar b = d1.dot(d2), denom = a * e - b * b;
      // Parallel segments: any point will do, take the start of the first.
      s = denom > 1e-7f * a * e ? Clamp01((b * f - c * e) / denom) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / a);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return (c1 - c2).length2();
}

btScalar ClosestSegmentTriangle(const btVector3& p, const btVector3& q, const btVector3 (&t)[3],
                                btVector3& onSegment, btVector3& onTriangle) {
  btVector3 n = (t[1] - t[0]).cross(t[2] - t[0]);
  btScalar dp = n.dot(p - t[0]), dq = n.dot(q - t[0]);
  // The segment pierces the face.
  if ((dp < 0) != (dq < 0) || (dp == 0) != (dq == 0)) {
    if (dp != dq) {
      btVector3 x = p + (q - p) * (dp / (dp - dq));
      if (n.dot((t[1] - t[0]).cross(x - t[0])) >= 0 && n.dot((t[2] - t[1]).cross(x - t[1])) >= 0 &&
          n.dot((t[0] - t[2]).cross(x - t[2])) >= 0) {
        onSegment = onTriangle = x;
        return 0;
      }
    }
  }
  // Otherwise the closest pair has an end of the segment or an edge of the triangle.
  onSegment = p;
  onTriangle = ClosestPointTriangle(p, t[0], t[1], t[2]);
  btScalar best = (p - onTriangle).length2();
  if ((q - p).length2() <= 0) return best;
  btVector3 c = ClosestPointTriangle(q, t[0], t[1], t[2]);
  btScalar d = (q - c).length2();
  if (d < best) {
    best = d;
    onSegment = q;
    onTriangle = c;
  }
  for (int i = 0; i < 3; ++i) {
    btVector3 cs, ct;
    d = ClosestSegmentSegment(p, q, t[i], t[(i + 1) % 3], cs, ct);
    if (d < best) {
      best = d;
      onSegment = cs;
      onTriangle = ct;
    }
  }
  return best;
}

bool CapsuleQueryHandles(const btCollisionObject& obj, const SegmentProbe& probe) {
  const btCollisionShape* s = obj.getCollisionShape();
  int type = s->getShapeType();
  if (type == TERRAIN_SHAPE_PROXYTYPE || type == TRIANGLE_MESH_SHAPE_PROXYTYPE)
    return probe.radius > 0;
  return type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE ||
         (type == BOX_SHAPE_PROXYTYPE && IsPoint(probe));
}

bool SweepProbe(const btCollisionObject& obj, const SegmentProbe& probe, const btVector3& motion,
                btScalar best, SweepContact& out) {
  const btTransform& world = obj.getWorldTransform();
  btTransform inv = world.inverse();
  SegmentProbe p = ToLocal(inv, probe);
  btVector3 m = inv.getBasis() * motion;
  const btCollisionShape& shape = *obj.getCollisionShape();
  bool hit = false;
  btScalar fraction = best;
  btVector3 normal, point;
  Feature f;
  if (SegmentShape(shape, p, f)) {
    hit = SweepFeature(f, p, m, fraction, fraction, normal, point);
  } else {
    // The box the probe passes through.
    btVector3 lo = p.a, hi = p.a;
    for (const btVector3& v : {p.b, p.a + m, p.b + m}) {
      lo.setMin(v);
      hi.setMax(v);
    }
    btVector3 pad(p.radius + kTouch, p.radius + kTouch, p.radius + kTouch);
    lo -= pad;
    hi += pad;
    const btVector3 ea = p.a + m, eb = p.b + m;
    ForEachTriangle(shape, lo, hi, [&](const btVector3(&t)[3]) {
      // Most triangles under a walking capsule lie flat below it.
      if (ClearOfPlane(t, {p.a, p.b, ea, eb}, p.radius + kTouch)) return;
      for (int k = 0; k < 3; ++k) f.v[k] = t[k];
      f.kind = FeatureKind::kTriangle;
      f.radius = 0;
      btScalar tf;
      btVector3 tn, tp;
      if (SweepFeature(f, p, m, fraction, tf, tn, tp) && tf < fraction) {
        fraction = tf;
        normal = tn;
        point = tp;
        hit = true;
      }
    });
  }
  if (!hit) return false;
  out.fraction = fraction;
  out.normal = world.getBasis() * normal;
  out.point = world * point;
  return true;
}

bool StartsDeepInside(const btCollisionShape& shape, const btTransform& world,
                      const SegmentProbe& probe, btScalar depth) {
  const int type = shape.getShapeType();
  if (type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE) return false;
  SegmentProbe p = ToLocal(world.inverse(), probe);
  Feature f;
  if (!SegmentShape(shape, p, f)) return false;
  btVector3 onProbe, onFeature;
  return Closest(f, p.a, p.b, onProbe, onFeature) < p.radius + f.radius - depth;
}

bool PenetrationPush(const btCollisionObject& obj, const SegmentProbe& probe, btVector3& push) {
  const btTransform& world = obj.getWorldTransform();
  btTransform inv = world.inverse();
  SegmentProbe p = ToLocal(inv, probe);
  const btCollisionShape& shape = *obj.getCollisionShape();
  // Pushes are worked out locally and widened in world space.
  auto widen = [&](const btVector3& local) {
    btVector3 w = world.getBasis() * local;
    for (int k = 0; k < 3; ++k)
      if (std::fabs(w[k]) > std::fabs(push[k])) push[k] = w[k];
  };
  Feature f;
  if (SegmentShape(shape, p, f)) {
    btVector3 local(0, 0, 0);
    if (!FeaturePush(f, p, local)) return false;
    widen(local);
    return true;
  }
  btVector3 lo = p.a, hi = p.a;
  lo.setMin(p.b);
  hi.setMax(p.b);
  btVector3 pad(p.radius, p.radius, p.radius);
  lo -= pad;
  hi += pad;
  bool any = false;
  ForEachTriangle(shape, lo, hi, [&](const btVector3(&t)[3]) {
    if (ClearOfPlane(t, {p.a, p.b}, p.radius)) return;
    for (int k = 0; k < 3; ++k) f.v[k] = t[k];
    f.kind = FeatureKind::kTriangle;
    f.radius = 0;
    btVector3 local(0, 0, 0);
    if (FeaturePush(f, p, local)) {
      widen(local);
      any = true;
    }
  });
  return any;
}

}  // namespace isl
