/*
 * Pins the conventions of the rotation and scalar helpers, then the seeded random generator.
 * Rotations are mostly judged by the vector they produce or by the angle between two of them,
 * since different numbers can describe the same rotation.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.hpp"
#include "platform/core/Random.hpp"

using namespace isl;

static void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerConventions) {
  // Positive yaw turns right, positive pitch looks down, roll tilts up to the left.
  ExpectVec(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
  ExpectVec(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down());
  ExpectVec(Quat::Euler(0, 0, 90) * Vec3::Up(), Vec3::Left());
  // Roll applies first, then pitch, then yaw.
  Quat q = Quat::Euler(30, 40, 50);
  Quat manual = Quat::AngleAxis(40, Vec3::Up()) * Quat::AngleAxis(30, Vec3::Right()) *
                Quat::AngleAxis(50, Vec3::Forward());
  // An angle near zero means the same rotation, whatever the signs of the two quaternions'
  // components.
  EXPECT_NEAR(Angle(q, manual), 0.0f, 1e-3f);
}

TEST(Math, EulerRoundTrip) {
  const Vec3 cases[] = {{10, 20, 30}, {350, 90, 0}, {45, 270, 180}, {0, 0, 0}, {80, 10, 300}};
  for (Vec3 e : cases) {
    Quat q = Quat::Euler(e);
    // Goes through the angles and back to a rotation, because the angles themselves may come out
    // as another triple for the same turn.
    Quat back = Quat::Euler(q.EulerAngles());
    EXPECT_NEAR(Angle(q, back), 0.0f, 0.05f) << e;
    Vec3 r = q.EulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(r[i], 0.0f);
      EXPECT_LT(r[i], 360.0f);
    }
  }
}

TEST(Math, LookRotationAndInterpolation) {
  Quat look = Quat::LookRotation({1, 0, 1});
  ExpectVec(look * Vec3::Forward(), Vec3{1, 0, 1}.Normalized());
  EXPECT_NEAR(look.EulerAngles().y, 45.0f, 1e-3f);
  // Looking straight up still gives a valid rotation.
  ExpectVec(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up());

  Quat a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Angle(a, Slerp(a, b, 0.5f)), 45.0f, 1e-2f);
  EXPECT_NEAR(Angle(b, Slerp(a, b, 2.0f)), 0.0f, 1e-3f);  // t clamped
  EXPECT_NEAR(Angle(a, Lerp(a, b, 0.5f)), 45.0f, 0.5f);
  EXPECT_NEAR(Angle(a, RotateTowards(a, b, 10)), 10.0f, 1e-2f);
  ExpectVec(Quat::FromToRotation(Vec3::Forward(), Vec3::Up()) * Vec3::Forward(), Vec3::Up());
  // Opposite directions have a zero cross product and so no unique turning axis; the result must
  // still be a valid half turn.
  ExpectVec(Quat::FromToRotation(Vec3::Forward(), Vec3::Back()) * Vec3::Forward(), Vec3::Back());
}

TEST(Math, ScalarHelpers) {
  EXPECT_EQ(Clamp01(-1.0f), 0.0f);
  EXPECT_EQ(Clamp01(2.0f), 1.0f);
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
  // The factor 3 is clamped to 1, so the result stops at 4 instead of reaching 8.
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 3.0f), 4.0f);
  EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  ExpectVec(MoveTowards(Vec3{0, 0, 0}, Vec3{0, 0, 10}, 4), {0, 0, 4});
  // The short way round across 360: from 350 to 10 is +20, not -340.
  EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(WrapAngle180(270.0f), -90.0f);
  EXPECT_NEAR(SignedAngle(Vec3::Forward(), Vec3::Right(), Vec3::Up()), 90.0f, 1e-3f);
}

TEST(Random, SeedReplaysAndRanges) {
  Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    float va = a.Value();
    EXPECT_EQ(va, b.Value());
    // One differing draw is enough, as two seeds may agree on single values by chance.
    differs |= va != c.Value();
  }
  EXPECT_TRUE(differs);
  Random r(1);
  bool sawLow = false, sawHigh = false;
  // With three possible integers, 5000 draws make it practically certain that both 2 and 4 turn
  // up.
  for (int i = 0; i < 5000; ++i) {
    int n = r.Range(2, 5);  // [2, 5)
    EXPECT_GE(n, 2);
    EXPECT_LT(n, 5);
    sawLow |= n == 2;
    sawHigh |= n == 4;
    float f = r.Range(-1.5f, 2.5f);
    EXPECT_GE(f, -1.5f);
    EXPECT_LE(f, 2.5f);
    EXPECT_LE(r.InsideUnitSphere().Length(), 1.0f + 1e-6f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty integer range gives its lower bound.
  EXPECT_EQ(r.Range(3, 3), 3);
}
