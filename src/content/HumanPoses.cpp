// The humans' poses: the player's and the bots' idle, locomotion, jumps and
// falls, the plane drop, climbs, weapons, healing, deaths and the dance,
// registered by name for their animation graphs.
#include "content/HumanPoses.hpp"

#include <cmath>

namespace isl::content {

namespace {

enum class Kind {
  /// Moves no bone (an idle upper-body layer lets the layers below show).
  Empty,
  Idle,
  /// Walk and run cycles blended by ground speed, with strafing.
  Locomotion,
  CrouchLocomotion,
  Jump,
  Fall,
  FreeFall,
  Parachute,
  Landing,
  ClimbLow,
  ClimbMid,
  ClimbHigh,
  HoldRifle,
  HoldPistol,
  AimRifle,
  AimPistol,
  ShootRifle,
  ShootPistol,
  /// Weapon pulled up and in when something blocks the line of fire.
  BlockedAim,
  Reload,
  ChangeWeapon,
  Pickup,
  Heal,
  LookAround,
  DeathBackward,
  DeathForward,
  Dance,
};

using B = HumanBone;
constexpr Vec3 kDown{0, -1, 0}, kUp{0, 1, 0}, kFwd{0, 0, 1}, kBack{0, 0, -1};
constexpr Vec3 kLeft{-1, 0, 0}, kRight{1, 0, 0};
constexpr float kThighLen = 0.42f, kShinLen = 0.40f, kAnkle = 0.08f;

/// Tilts the direction `from` toward `toward` by `deg` degrees.
Quat Swing(Vec3 from, Vec3 toward, float deg) {
  Vec3 axis = Cross(from, toward).Normalized();
  if (axis.SqrLength() < 0.5f || std::fabs(deg) < 1e-4f) return Quat::Identity();
  return Quat::AngleAxis(deg, axis);
}
Quat Yaw(float deg) {
  return Quat::AngleAxis(deg, kUp);
}
Quat Lean(float fwdDeg) {
  return Swing(kUp, kFwd, fwdDeg);
}
/// Side bend: positive tilts the top to the character's right.
Quat Bend(float rightDeg) {
  return Swing(kUp, kRight, rightDeg);
}

float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
/// 0 at a, rising to 1 at the middle of [a, b], back to 0 at b.
float Bump(float a, float b, float x) {
  if (x <= a || x >= b) return 0;
  return std::sin((x - a) / (b - a) * kPi);
}
float Wave(float t, float cycles = 1, float offset = 0) {
  return std::sin(2 * kPi * (t * cycles + offset));
}

struct Limb {
  B upper, lower, end;
  Vec3 outward;  // away from the body's midline
};
constexpr Limb kLeftArm{B::LeftUpperArm, B::LeftLowerArm, B::LeftHand, kLeft};
constexpr Limb kRightArm{B::RightUpperArm, B::RightLowerArm, B::RightHand, kRight};
constexpr Limb kLeftLeg{B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot, kLeft};
constexpr Limb kRightLeg{B::RightUpperLeg, B::RightLowerLeg, B::RightFoot, kRight};

/// An arm: swung forward (negative: back), raised sideways, elbow bent forward.
void Arm(PoseSample& p, const Limb& l, float forward, float out, float elbow, float twist = 0) {
  Quat upper = Swing(kDown, kFwd, forward) * Swing(kDown, l.outward, out);
  p.Set(l.upper, upper);
  p.Set(l.lower, Swing(kDown, kFwd, elbow) * Quat::AngleAxis(twist, kDown));
  p.Set(l.end, Quat::Identity());
}

/// A leg swung along `dir` (forward by default), spread sideways, knee bent back;
/// the foot stays parallel to the ground plus `toe` degrees of pitch.
void Leg(PoseSample& p, const Limb& l, float swing, float out, float knee, Vec3 dir = kFwd,
         float toe = 0) {
  Quat upper = Swing(kDown, dir, swing) * Swing(kDown, l.outward, out);
  Quat lower = Swing(kDown, kBack, knee);
  p.Set(l.upper, upper);
  p.Set(l.lower, lower);
  p.Set(l.end, (upper * lower).Inverse() * Swing(kFwd, kDown, toe));
}

/// Leg rotations that put the ankle at `foot` (skeleton root frame, 1.8 m
/// proportions) with the knee forward, given the hips' rotation and position;
/// the foot stays level plus `toe` degrees of pitch.
void LegTo(PoseSample& p, const Limb& l, Quat hipsRot, Vec3 hipsPos, Vec3 foot, float toe) {
  constexpr float kThigh = 0.42f, kShin = 0.40f;
  Vec3 joint = hipsPos + hipsRot * SkeletonShape::RestOffset(l.upper);
  Vec3 t = hipsRot.Inverse() * (foot - joint);
  float r = Clamp(t.Length(), 0.05f, kThigh + kShin - 1e-3f);
  Vec3 dir = t.Normalized();
  if (dir.SqrLength() < 0.5f) dir = kDown;
  Vec3 kneeWay = ProjectOnPlane(kFwd, dir).Normalized();
  if (kneeWay.SqrLength() < 0.5f) kneeWay = kFwd;
  float alpha =
      std::acos(Clamp((kThigh * kThigh + r * r - kShin * kShin) / (2 * kThigh * r), -1.0f, 1.0f));
  Vec3 thigh = dir * std::cos(alpha) + kneeWay * std::sin(alpha);
  Vec3 shin = (dir * r - thigh * kThigh).Normalized();
  Quat upper = Quat::FromToRotation(kDown, thigh);
  Quat lower = Quat::FromToRotation(kDown, upper.Inverse() * shin);
  p.Set(l.upper, upper);
  p.Set(l.lower, lower);
  p.Set(l.end, (hipsRot * upper * lower).Inverse() * Swing(kFwd, kDown, toe));
}

void Torso(PoseSample& p, float lean, float twist = 0, float bend = 0, float headPitch = 0,
           float headYaw = 0) {
  p.Set(B::Spine, Lean(lean * 0.5f) * Yaw(twist * 0.4f) * Bend(bend * 0.5f));
  p.Set(B::Chest, Lean(lean * 0.5f) * Yaw(twist * 0.6f) * Bend(bend * 0.5f));
  p.Set(B::Neck, Lean(headPitch * 0.4f) * Yaw(headYaw * 0.4f));
  p.Set(B::Head, Lean(headPitch * 0.6f) * Yaw(headYaw * 0.6f));
}

void Stand(PoseSample& p, float clock) {
  // Breathing (a breath every 3.5 s) and a slow weight shift keep a standing
  // character alive.
  float t = clock / 3.5f;
  float breath = Wave(t);
  p.Set(B::Hips, Bend(1.0f * Wave(t, 0.5f)));
  Torso(p, 1.5f + 1.0f * breath, 0, 0, -1.0f * breath);
  Arm(p, kLeftArm, 2, 7 + 1.5f * breath, 10);
  Arm(p, kRightArm, 2, 7 + 1.5f * breath, 10);
  Leg(p, kLeftLeg, 0, 3, 3);
  Leg(p, kRightLeg, 0, 3, 3);
  p.grounded = 1;
}

void Locomotion(PoseSample& p, const PoseInput& in, bool crouch) {
  Vec3 v{in.localVelocity.x, 0, in.localVelocity.z};
  float speed = v.Length();
  Vec3 dir = speed > 0.05f ? v / speed : kFwd;
  float move = Clamp01(speed / std::max(0.1f, in.tuning.walkSpeed));
  float run = InverseLerp(in.tuning.walkSpeed, in.tuning.runSpeed, speed);
  float sprint = InverseLerp(in.tuning.runSpeed, in.tuning.sprintSpeed, speed);
  auto gait = [&](float walkV, float runV, float sprintV) {
    return LerpUnclamped(LerpUnclamped(walkV, runV, run), sprintV, sprint) * move;
  };
  float phi = 2 * kPi * in.cyclePhase;
  float s = std::sin(phi), c = std::cos(phi);

  float hipSwing = 16 * move;  // crouched cycle
  float kneeLift = 30 * move;
  float armSwing = crouch ? 8 * move : gait(18, 34, 48);
  float elbow = crouch ? 40 : 10 + gait(8, 70, 85);
  float lean = crouch ? 28 : 1.5f + gait(2, 9, 16);
  float twist = crouch ? 0 : gait(6, 10, 12);
  // Lean into the direction of travel: forward lean for forward motion, a
  // little backward when backing away, a side tilt when strafing.
  float leanFwd =
      dir.z >= 0 ? lean * (crouch ? 1 : std::max(0.3f, dir.z)) : (crouch ? lean : -2 * move);
  float leanSide = (crouch ? 0 : 4) * dir.x * move;

  float breath = Wave(in.clock / 3.5f) * (1 - move);
  p.Set(B::Hips, Yaw(-twist * 0.5f * s) * Bend(-2.0f * s * move));
  Torso(p, leanFwd + breath, twist * s, leanSide, crouch ? -18 : -leanFwd * 0.6f);

  // Legs: the left swings forward through phase 0, the right through 0.5.
  float base = 72;
  float baseKnee = 105;
  auto lift = [](float x) { return x > 0 ? std::pow(x, 1.5f) : 0.0f; };
  float spread = 8;
  if (crouch) {
    // Crouched thighs stay forward; the cycle rides on top of that.
    Leg(p, kLeftLeg, base + hipSwing * s, spread, baseKnee + kneeLift * lift(c), kFwd);
    Leg(p, kRightLeg, base - hipSwing * s, spread, baseKnee + kneeLift * lift(-c), kFwd);
  } else {
    // The feet follow their own paths: a planted foot moves back under the
    // body at the ground speed (rolling from heel to toe), a lifted one swings
    // forward in an arc; the legs reach them with the knees forward.
    float beta = LerpUnclamped(LerpUnclamped(0.62f, 0.42f, run), 0.36f, sprint);  // stance share
    float stride = in.tuning.StrideLength(speed);
    float roll = 0.12f;
    float reachScale = 0.5f + 0.5f * std::fabs(dir.z);  // shorter side steps: legs do not cross
    float a = std::max(0.0f, beta * stride * 0.5f - roll * 0.5f) * move * reachScale;
    float liftHeight = gait(0.12f, 0.26f, 0.36f);
    // Nearly straight legs walking, a softer knee running.
    float reach = (kThighLen + kShinLen) * LerpUnclamped(0.995f, 0.95f, run * move);
    struct Foot {
      Vec3 at;
      float toe;
      float jointX;  // the hip joint's side offset
    };
    auto footFor = [&](const Limb& l, float phase) {
      float q = phase + 0.5f * (1 - beta);
      q -= std::floor(q);
      Vec3 side = SkeletonShape::RestOffset(l.upper);
      Foot f{{side.x * 1.1f, kAnkle, 0}, 0, side.x};
      if (q < 1 - beta) {
        float u = q / (1 - beta);
        float z = -a + 2 * a * Smooth(0, 1, u);
        f.at += dir * z + Vec3{0, liftHeight * std::sin(kPi * u), 0};
        f.toe = 20 * move * (1 - Smooth(0, 0.5f, u));
      } else {
        float w = (q - (1 - beta)) / beta;
        // The heel leaves the ground once the other foot is down.
        float heelStart = 1 - std::max(0.05f, beta - 0.5f) / beta;
        float heel = Smooth(heelStart, 1.0f, w) * move;
        f.at += dir * (a - 2 * a * w) + Vec3{0, 0.09f * heel, 0};
        f.toe = 28 * heel;
      }
      return f;
    };
    Foot feet[2] = {footFor(kLeftLeg, in.cyclePhase), footFor(kRightLeg, in.cyclePhase + 0.5f)};
    // The hips ride as high as the feet allow: highest over a planted foot,
    // lowest when the stride is widest.
    Quat hipsRot = p.Get(B::Hips);
    float jointY = 0.90f;
    for (const Foot& f : feet) {
      float d2 = Vec2{f.at.x - f.jointX, f.at.z}.SqrLength();
      jointY = std::min(jointY, f.at.y + std::sqrt(std::max(0.01f, reach * reach - d2)));
    }
    p.hipsOffset.y = jointY - 0.90f;
    Vec3 hipsPos = SkeletonShape::RestOffset(B::Hips) + p.hipsOffset;
    LegTo(p, kLeftLeg, hipsRot, hipsPos, feet[0].at, feet[0].toe);
    LegTo(p, kRightLeg, hipsRot, hipsPos, feet[1].at, feet[1].toe);
  }
  // The walk places its feet itself (a run has moments with both in the air).
  p.grounded = crouch ? 1.0f : 0.0f;
  // Arms swing against the legs, mostly for forward and backward motion.
  float fwdShare = 0.35f + 0.65f * std::fabs(dir.z);
  float armOut = 8 + 1.5f * breath;
  Arm(p, kLeftArm, crouch ? 25 : 3 - armSwing * fwdShare * s, armOut, elbow);
  Arm(p, kRightArm, crouch ? 25 : 3 + armSwing * fwdShare * s, armOut, elbow);
}

void Climb(PoseSample& p, float t, float height) {
  // Reach up, pull and push over, then stand: height 0 (vault) to 1 (high ledge).
  float reach = Bump(0.0f, 0.55f, t);
  float push = Bump(0.3f, 0.85f, t);
  float tuck = Bump(0.25f, 0.95f, t);
  float armUp = Lerp(70, 165, height);
  Torso(p, 10 + 35 * push, 0, 0, -25 * reach);
  Arm(p, kLeftArm, armUp * reach + 30 * push, 15, 20 * reach + 70 * push);
  Arm(p, kRightArm, armUp * reach + 30 * push, 15, 20 * reach + 70 * push);
  Leg(p, kLeftLeg, 80 * tuck + 10 * reach, 6, 110 * tuck);
  Leg(p, kRightLeg, 40 * tuck - 10 * reach, 6, 70 * tuck + 20 * reach);
  p.Set(B::Hips, Quat::Identity());
  p.grounded = 0;
}

void Death(PoseSample& p, float t, bool backward) {
  float buckle = Bump(0.0f, 0.6f, t);
  float fall = Smooth(0.1f, 0.8f, t);
  float lie = 88 * fall;
  p.Set(B::Hips, backward ? Swing(kUp, kBack, lie) : Swing(kUp, kFwd, lie));
  p.hipsOffset = {0, -0.80f * fall, (backward ? -0.35f : 0.35f) * fall};
  Torso(p, backward ? -10 * fall : 10 * fall, 15 * fall, 5 * fall,
        backward ? -20 * fall : 30 * fall, 25 * fall);
  if (backward) {
    Arm(p, kLeftArm, -20 * fall, 30 + 45 * fall, 30);
    Arm(p, kRightArm, 20 * buckle, 25 + 60 * fall, 45);
  } else {
    Arm(p, kLeftArm, 60 * fall, 20, 40 + 30 * buckle);
    Arm(p, kRightArm, 90 * fall, 35, 20);
  }
  // Lying on the back, bent knees rise and the feet rest on the ground; lying
  // face down, the legs stay nearly straight.
  if (backward) {
    Leg(p, kLeftLeg, 30 * buckle + 25 * fall, 6 + 6 * fall, 60 * buckle + 50 * fall);
    Leg(p, kRightLeg, 15 * buckle + 8 * fall, 4 + 10 * fall, 40 * buckle + 16 * fall);
  } else {
    Leg(p, kLeftLeg, 30 * buckle - 5 * fall, 6 + 6 * fall, 60 * buckle + 8 * fall);
    Leg(p, kRightLeg, 15 * buckle, 4 + 10 * fall, 40 * buckle + 20 * fall);
  }
  p.grounded = 0;
}

void SampleHumanPose(Kind pose, PoseSample& p, const PoseInput& in) {
  float t = in.t;
  switch (pose) {
    case Kind::Empty:
      break;
    case Kind::Idle:
      Stand(p, in.clock);
      break;
    case Kind::Locomotion:
      Locomotion(p, in, false);
      break;
    case Kind::CrouchLocomotion:
      Locomotion(p, in, true);
      break;
    case Kind::Jump: {
      float up = Smooth(0, 0.4f, t);
      Torso(p, 8, 0, 0, -10);
      Arm(p, kLeftArm, 70 * up, 25, 35);
      Arm(p, kRightArm, 70 * up, 25, 35);
      Leg(p, kLeftLeg, 55 * up, 5, 85 * up);
      Leg(p, kRightLeg, 20 * up, 5, 50 * up);
      p.Set(B::Hips, Quat::Identity());
      break;
    }
    case Kind::Fall: {
      float f = Wave(t, 2);
      Torso(p, 5, 0, 0, 10);
      Arm(p, kLeftArm, 20 + 10 * f, 65 + 10 * f, 35);
      Arm(p, kRightArm, 20 - 10 * f, 65 - 10 * f, 35);
      Leg(p, kLeftLeg, 25 + 8 * f, 6, 40);
      Leg(p, kRightLeg, -5 - 8 * f, 6, 30);
      p.Set(B::Hips, Quat::Identity());
      break;
    }
    case Kind::FreeFall: {
      // Belly to the air, arms and legs spread, head up to see the ground ahead.
      float f = Wave(t, 1);
      p.Set(B::Hips, Swing(kUp, kFwd, 78));
      Torso(p, -8, 0, 2 * f, -45);
      Arm(p, kLeftArm, -10, 95 + 4 * f, 75);
      Arm(p, kRightArm, -10, 95 - 4 * f, 75);
      Leg(p, kLeftLeg, -10, 18, 55 + 5 * f);
      Leg(p, kRightLeg, -10, 18, 55 - 5 * f);
      break;
    }
    case Kind::Parachute: {
      float f = Wave(t, 1);
      p.Set(B::Hips, Bend(2 * f));
      Torso(p, -3, 0, 0, 12);
      Arm(p, kLeftArm, 10, 150 + 5 * f, 35);
      Arm(p, kRightArm, 10, 150 - 5 * f, 35);
      Leg(p, kLeftLeg, 18 + 6 * f, 4, 25);
      Leg(p, kRightLeg, 12 - 6 * f, 4, 30);
      break;
    }
    case Kind::Landing: {
      float a = 1 - Smooth(0.25f, 1.0f, t);
      Torso(p, 35 * a + 2, 0, 0, -25 * a);
      Arm(p, kLeftArm, 35 * a, 20 * a + 8, 30 * a + 10);
      Arm(p, kRightArm, 35 * a, 20 * a + 8, 30 * a + 10);
      Leg(p, kLeftLeg, 70 * a, 6, 105 * a + 3);
      Leg(p, kRightLeg, 60 * a, 6, 95 * a + 3);
      p.Set(B::Hips, Quat::Identity());
      p.grounded = 1;
      break;
    }
    case Kind::ClimbLow:
      Climb(p, t, 0);
      break;
    case Kind::ClimbMid:
      Climb(p, t, 0.5f);
      break;
    case Kind::ClimbHigh:
      Climb(p, t, 1);
      break;
    case Kind::HoldRifle:
      Arm(p, kRightArm, 25, 12, 85, 20);
      Arm(p, kLeftArm, 45, -25, 75, -20);
      break;
    case Kind::HoldPistol:
      Arm(p, kRightArm, 15, 8, 35);
      Arm(p, kLeftArm, 5, 8, 15);
      break;
    case Kind::AimRifle:
    case Kind::ShootRifle: {
      // Stock at the right shoulder, left hand forward under the barrel.
      float kick = pose == Kind::ShootRifle ? (1 - t) * (1 - t) : 0;
      p.Set(B::Chest, Yaw(12) * Lean(-5 * kick));
      p.Set(B::Spine, Yaw(8));
      Arm(p, kRightArm, 75 - 6 * kick, 40, 100 + 8 * kick, 10);
      Arm(p, kLeftArm, 80, -35, 35, -15);
      break;
    }
    case Kind::AimPistol:
    case Kind::ShootPistol: {
      float kick = pose == Kind::ShootPistol ? (1 - t) * (1 - t) : 0;
      p.Set(B::Chest, Yaw(3) * Lean(-3 * kick));
      Arm(p, kRightArm, 88 + 12 * kick, -12, 8 + 15 * kick);
      Arm(p, kLeftArm, 85 + 10 * kick, -30, 20 + 10 * kick);
      break;
    }
    case Kind::BlockedAim:
      Arm(p, kRightArm, 30, 20, 125, 20);
      Arm(p, kLeftArm, 55, -20, 105, -20);
      break;
    case Kind::Reload: {
      float toMag = Bump(0.05f, 0.55f, t);
      float insert = Bump(0.5f, 0.95f, t);
      p.Set(B::Chest, Yaw(10));
      p.Set(B::Neck, Lean(10 * (toMag + insert)));
      p.Set(B::Head, Lean(12 * (toMag + insert)));
      Arm(p, kRightArm, 35, 15, 90, 20);
      Arm(p, kLeftArm, 45 - 25 * toMag + 10 * insert, -25 + 10 * toMag, 70 + 30 * toMag,
          -20 + 25 * toMag);
      break;
    }
    case Kind::ChangeWeapon: {
      float b = Bump(0, 1, t);
      Arm(p, kRightArm, 25 + 130 * b, 12 + 20 * b, 85 + 35 * b, 20);
      Arm(p, kLeftArm, 10, 8, 20);
      break;
    }
    case Kind::Pickup: {
      float b = Bump(0, 1, t);
      p.Set(B::Spine, Lean(25 * b));
      p.Set(B::Chest, Lean(25 * b));
      p.Set(B::Neck, Lean(10 * b));
      Arm(p, kRightArm, 55 * b + 3, 10, 10);
      Arm(p, kLeftArm, 15 * b + 3, 8, 20);
      break;
    }
    case Kind::Heal: {
      Stand(p, in.clock);
      float shake = 4 * Wave(t, 3);
      Torso(p, 8, 0, 0, 28);
      Arm(p, kLeftArm, 40, -22, 110 + shake);
      Arm(p, kRightArm, 40, -22, 110 - shake);
      break;
    }
    case Kind::LookAround: {
      Stand(p, in.clock);
      float sweep = Wave(t);
      Torso(p, 2, 30 * sweep, 0, -5, 45 * sweep);
      Arm(p, kRightArm, 25, 12, 85, 20);
      Arm(p, kLeftArm, 45, -25, 75, -20);
      break;
    }
    case Kind::DeathBackward:
      Death(p, t, true);
      break;
    case Kind::DeathForward:
      Death(p, t, false);
      break;
    case Kind::Dance: {
      // Two beats a cycle: knees bounce on the beat, arms pump in turn.
      float beat = std::fabs(Wave(t, 1));
      float sway = Wave(t, 0.5f);
      p.Set(B::Hips, Bend(8 * sway) * Yaw(10 * sway));
      Torso(p, 4, -12 * sway, -10 * sway, 10 * beat - 5, 15 * sway);
      float l = std::max(0.0f, Wave(t, 0.5f)), r = std::max(0.0f, -Wave(t, 0.5f));
      Arm(p, kLeftArm, 30 + 60 * l, 40 + 70 * l, 70 + 30 * (1 - l));
      Arm(p, kRightArm, 30 + 60 * r, 40 + 70 * r, 70 + 30 * (1 - r));
      Leg(p, kLeftLeg, 15 + 12 * beat, 10, 25 + 25 * beat);
      Leg(p, kRightLeg, 15 + 12 * beat, 10, 25 + 25 * beat);
      p.grounded = 1;
      break;
    }
  }
}

template <Kind P>
void Sample(PoseSample& p, const PoseInput& in) {
  SampleHumanPose(P, p, in);
}

}  // namespace

const PoseLibrary& HumanPoses() {
  // Built once: an immutable table every graph shares.
  static const PoseLibrary library = [] {
    PoseLibrary lib;
    lib.Register("Empty", &Sample<Kind::Empty>);
    lib.Register("Idle", &Sample<Kind::Idle>);
    lib.Register("Locomotion", &Sample<Kind::Locomotion>);
    lib.Register("CrouchLocomotion", &Sample<Kind::CrouchLocomotion>);
    lib.Register("Jump", &Sample<Kind::Jump>);
    lib.Register("Fall", &Sample<Kind::Fall>);
    lib.Register("FreeFall", &Sample<Kind::FreeFall>);
    lib.Register("Parachute", &Sample<Kind::Parachute>);
    lib.Register("Landing", &Sample<Kind::Landing>);
    lib.Register("ClimbLow", &Sample<Kind::ClimbLow>);
    lib.Register("ClimbMid", &Sample<Kind::ClimbMid>);
    lib.Register("ClimbHigh", &Sample<Kind::ClimbHigh>);
    lib.Register("HoldRifle", &Sample<Kind::HoldRifle>);
    lib.Register("HoldPistol", &Sample<Kind::HoldPistol>);
    lib.Register("AimRifle", &Sample<Kind::AimRifle>);
    lib.Register("AimPistol", &Sample<Kind::AimPistol>);
    lib.Register("ShootRifle", &Sample<Kind::ShootRifle>);
    lib.Register("ShootPistol", &Sample<Kind::ShootPistol>);
    lib.Register("BlockedAim", &Sample<Kind::BlockedAim>);
    lib.Register("Reload", &Sample<Kind::Reload>);
    lib.Register("ChangeWeapon", &Sample<Kind::ChangeWeapon>);
    lib.Register("Pickup", &Sample<Kind::Pickup>);
    lib.Register("Heal", &Sample<Kind::Heal>);
    lib.Register("LookAround", &Sample<Kind::LookAround>);
    lib.Register("DeathBackward", &Sample<Kind::DeathBackward>);
    lib.Register("DeathForward", &Sample<Kind::DeathForward>);
    lib.Register("Dance", &Sample<Kind::Dance>);
    return lib;
  }();
  return library;
}

LocomotionTuning HumanLocomotion() {
  LocomotionTuning t;
  t.walkSpeed = 1.9f;
  t.runSpeed = 3.8f;
  t.sprintSpeed = 6.0f;
  t.crouchSpeed = 1.5f;
  t.aimSpeed = 2.0f;
  t.strafeThreshold = 0.05f;
  // One cycle covers what the stance feet sweep: about 4 x leg length x
  // sin(hip swing), so planted feet do not slide.
  t.walkStride = 1.35f;
  t.runStride = 2.1f;
  t.sprintStride = 2.5f;
  return t;
}

}  // namespace isl::content
