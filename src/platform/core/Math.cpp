/*
 * Does the vector, quaternion and angle work that is too long to sit inline, with no state of its
 * own. Most rotations come down to AngleAxis, and the builders return the identity when a
 * direction is too short to use. Slerp and the MoveTowards family step a current value to a target
 * by a limited amount. SmoothDamp does so with a velocity that the caller must keep from one call
 * to the next.
 */
#include "platform/core/Math.hpp"

namespace isl {

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
  float sq = normal.SqrLength();
  // A normal too short to define a plane leaves v whole, while Project returns zero for it, so the
  // two results still add up to v.
  if (sq < kEpsilon) return v;
  return v - normal * (Dot(v, normal) / sq);
}

Vec3 Project(Vec3 v, Vec3 onNormal) {
  float sq = onNormal.SqrLength();
  if (sq < kEpsilon) return {};
  return onNormal * (Dot(v, onNormal) / sq);
}

// The normal must be unit length, as nothing is divided out here: (1, -1, 0) about up gives (1, 1,
// 0).
Vec3 Reflect(Vec3 v, Vec3 normal) { return v - normal * (2.0f * Dot(v, normal)); }

float Angle(Vec3 from, Vec3 to) {
  float denom = std::sqrt(from.SqrLength() * to.SqrLength());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp.
  return std::acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  float a = Angle(from, to);
  // From forward to right about up, the cross product is (0, 1, 0), so the angle is +90. A zero
  // dot product keeps the angle positive.
  float s = Dot(axis, Cross(from, to));
  return s < 0 ? -a : a;
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  float sq = v.SqrLength();
  if (sq > maxLength * maxLength && sq > 0) return v * (maxLength / std::sqrt(sq));
  return v;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  if (n.SqrLength() < kEpsilon) return Identity();
  // A quaternion holds half the angle: 90 degrees about up gives y and w of about 0.707.
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float pitchX, float yawY, float rollZ) {
  // Applied to a vector: roll first, then pitch, then yaw.
  return AngleAxis(yawY, Vec3::Up()) * AngleAxis(pitchX, Vec3::Right()) *
         AngleAxis(rollZ, Vec3::Forward());
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < kEpsilon) return Identity();
  return {x / l, y / l, z / l, w / l};
}

// Holds for a unit quaternion; its length is not divided out.
Vec3 Quat::operator*(Vec3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vec3 q{x, y, z};
  Vec3 t = Cross(q, v) * 2.0f;
  return v + t * w + Cross(q, t);
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to 360 itself, which this turns into 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz. The rotated forward gives yaw and
  // pitch; roll comes from the rotated right axis.
  Quat q = Normalized();
  Vec3 f = q * Vec3::Forward();
  float pitch = std::asin(Clamp(-f.y, -1.0f, 1.0f)) * kRad2Deg;
  float yaw, roll;
  // Beyond this limit forward is almost vertical, and its x and z are too small to give a reliable
  // yaw.
  if (std::fabs(f.y) < 0.9999f) {
    yaw = std::atan2(f.x, f.z) * kRad2Deg;
    // Right and up after yaw and pitch only, compare with actual right.
    Quat yp = AngleAxis(yaw, Vec3::Up()) * AngleAxis(pitch, Vec3::Right());
    Vec3 r = q * Vec3::Right();
    Vec3 r0 = yp * Vec3::Right();
    Vec3 u0 = yp * Vec3::Up();
    roll = std::atan2(Dot(r, u0), Dot(r, r0)) * kRad2Deg;
  } else {
    // Gimbal lock: fold roll into yaw.
    roll = 0.0f;
    Vec3 r = q * Vec3::Right();
    yaw = std::atan2(-r.z, r.x) * kRad2Deg;
  }
  return {Wrap360(pitch), Wrap360(yaw), Wrap360(roll)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < kEpsilon) return Identity();
  Vec3 r = Cross(up, f);
  if (r.SqrLength() < 1e-8f) {
    // Forward parallel to up: pick any perpendicular right.
    r = Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
    r = Cross(f, r);
  }
  r = r.Normalized();
  Vec3 u = Cross(f, r);
  // Rotation matrix columns are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // Each branch divides by s, so the branch is chosen to keep s well above zero. The identity
  // matrix has a trace of 3, so s is 4 and w is 1. With no positive trace, the largest diagonal
  // entry decides which component is taken from the root.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized(), b = to.Normalized();
  if (a.SqrLength() < kEpsilon || b.SqrLength() < kEpsilon) return Identity();
  float d = Dot(a, b);
  // For opposite vectors the cross product vanishes, so this makes a half turn about a
  // perpendicular axis, built from up when a lies along right.
  if (d < -0.999999f) {
    Vec3 axis = Cross(Vec3::Right(), a);
    if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Cross(a, b);
  // Normalising halves the angle: vectors 90 degrees apart give a cross product of length 1 and w
  // of 1, which become 0.707 each, the 45 degree half angle.
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Angle(Quat a, Quat b) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  float d = std::fabs(QuatDot(a.Normalized(), b.Normalized()));
  if (d > 1.0f - 1e-6f) return 0.0f;
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float d = QuatDot(a, b);
  // Negating b keeps its rotation but makes the blend take the short way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations would divide by a sine close to zero below.
  if (d > 0.9995f) return Lerp(a, b, t);
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

Quat Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  if (QuatDot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
              a.w + (b.w - a.w) * t}
      .Normalized();
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float ang = Angle(from, to);
  if (ang < 1e-4f) return to;
  // With 90 degrees to go and a limit of 30, t is one third; the cap at 1 prevents overshoot.
  return Slerp(from, to, std::min(1.0f, maxDegrees / ang));
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  Vec3 d = target - current;
  float len = d.Length();
  if (len <= maxDistanceDelta || len < 1e-9f) return target;
  return current + d / len * maxDistanceDelta;
}

float WrapAngle180(float degrees) {
  // The shift by 180 makes the wrap fall at the half turn: 190 becomes 370, then 10, then -170.
  float a = std::fmod(degrees + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

float DeltaAngle(float current, float target) {
  float d = std::fmod(target - current, 360.0f);
  if (d < 0) d += 360.0f;
  // From 350 to 10 the remainder is -340, then 20; from 10 to 350 it is 340, then -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // The step runs to current + d, not to target, so it crosses the wrap the short way: 350 towards
  // 10 by 5 gives 355. The result is not wrapped.
  return MoveTowards(current, current + d, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) without calling it, and stays between 0 and 1 for x of zero or more.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float orig = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // Moves the working target to match the clamped change; the real one stays in orig for the
  // overshoot test.
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True once the result has passed the real target, or when there was no distance to cover; it
  // then lands exactly there and stops.
  if ((orig - current > 0.0f) == (out > orig)) {
    out = orig;
    velocity = dt > 0 ? (out - orig) / dt : 0.0f;
  }
  return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
  Vec3 r;
  r.x = SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed);
  r.y = SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed);
  r.z = SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed);
  return r;
}

}  // namespace isl
