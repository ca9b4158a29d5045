#include "platform/animation/TwoBoneIK.hpp"

#include <cmath>

#include "platform/scene/SceneNode.hpp"

namespace isl {

namespace {
void RotateWorld(SceneNode& n, Quat delta) {
  n.set_rotation(delta * n.rotation());
}

float SafeAcos(float x) {
  return std::acos(Clamp(x, -1.0f, 1.0f));
}
}  // namespace

void SolveTwoBoneIK(SceneNode& upper, SceneNode& lower, SceneNode& end, const TwoBoneIKGoal& g) {
  if (g.positionWeight > 0) {
    Vec3 a = upper.position(), b = lower.position(), c = end.position();
    Vec3 t = LerpUnclamped(c, g.position, Clamp01(g.positionWeight));
    float lab = (b - a).Length(), lcb = (c - b).Length();
    if (lab > 1e-5f && lcb > 1e-5f) {
      float lat = Clamp((t - a).Length(), 1e-4f, lab + lcb - 1e-4f);
      // The plane to bend in: the current bend, or the hint / default bend
      // direction when the limb is (nearly) straight.
      Vec3 bendDir = g.hintWeight > 0 ? (g.hint - a) : (b - a);
      Vec3 axis = Cross(c - a, b - a);
      if (axis.SqrLength() < 1e-8f) {
        Vec3 alt = g.hintWeight > 0 ? bendDir : g.defaultBend;
        axis = Cross(c - a, alt);
        if (axis.SqrLength() < 1e-8f) axis = Cross(c - a, Vec3::Right());
      }
      axis = axis.Normalized();
      // Interior angles now and as needed for the distance lat.
      float ac_ab0 = SafeAcos(Dot((c - a).Normalized(), (b - a).Normalized()));
      float ba_bc0 = SafeAcos(Dot((a - b).Normalized(), (c - b).Normalized()));
      float ac_ab1 = SafeAcos((lcb * lcb - lab * lab - lat * lat) / (-2 * lab * lat));
      float ba_bc1 = SafeAcos((lat * lat - lab * lab - lcb * lcb) / (-2 * lab * lcb));
      Quat r0 = Quat::AngleAxis((ac_ab1 - ac_ab0) * kRad2Deg, axis);
      Quat r1 = Quat::AngleAxis((ba_bc1 - ba_bc0) * kRad2Deg, axis);
      // Opening the elbow turns the forearm about the same axis: apply it in world space.
      RotateWorld(lower, r1);
      RotateWorld(upper, r0);
      // Swing the whole chain so the end lands on the target.
      Vec3 c1 = end.position();
      RotateWorld(upper, Quat::FromToRotation(c1 - a, t - a));
      // Roll about the shoulder-target axis so the middle joint faces the hint.
      if (g.hintWeight > 0) {
        Vec3 axisT = (t - a).Normalized();
        Vec3 b1 = ProjectOnPlane(lower.position() - a, axisT);
        Vec3 h1 = ProjectOnPlane(g.hint - a, axisT);
        if (b1.SqrLength() > 1e-8f && h1.SqrLength() > 1e-8f) {
          float roll = SignedAngle(b1, h1, axisT) * Clamp01(g.hintWeight);
          RotateWorld(upper, Quat::AngleAxis(roll, axisT));
        }
      }
    }
  }
  if (g.rotationWeight > 0)
    end.set_rotation(Slerp(end.rotation(), g.rotation, Clamp01(g.rotationWeight)));
}

}  // namespace isl
