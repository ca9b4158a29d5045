/*
 * Checks curve evaluation through a table of curves with sampled times, and key editing through a
 * curve built up one key at a time. The table covers interpolation between keys, times outside
 * them, and curves with one key or none. Editing must keep the keys in time order, since a time is
 * looked up between neighbouring keys.
 */
#include "platform/core/AnimationCurve.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace isl;

namespace {
struct CurveCase {
  std::string name;
  AnimationCurve curve;
  std::vector<std::pair<float, float>> samples;  // time -> expected value
};

// Works on its own copy, so a wrapped curve can be built inline in the table.
AnimationCurve Wrapped(AnimationCurve c, CurveWrap pre, CurveWrap post) {
  c.preWrapMode = pre;
  c.postWrapMode = post;
  return c;
}
}  // namespace

TEST(AnimationCurveTest, EvaluatesKeysTangentsAndWrapModes) {
  const float inf = std::numeric_limits<float>::infinity();
  // Keys are written as time, value, incoming tangent, outgoing tangent. For the bump at 0.5, both
  // end values are 0 and the tangents add 0.125 * 2 + 0.125 * 2 = 0.5.
  const std::vector<CurveCase> cases = {
      {"linear gives t = x",
       AnimationCurve::Linear(0, 0, 1, 1),
       {{0, 0}, {1.0f / 6, 1.0f / 6}, {0.5f, 0.5f}, {4.0f / 6, 4.0f / 6}, {1, 1}}},
      {"flat tangents ease in and out",
       AnimationCurve::EaseInOut(0, 0, 2, 4),
       {{0.5f, 0.625f}, {1, 2}, {1.5f, 3.375f}}},
      // Tangents are slopes per unit of time: a 2-unit segment doubles their pull.
      {"tangents scale with the segment",
       AnimationCurve({{0, 0, 0, 1}, {2, 0, -1, 0}}),
       {{1, 0.5f}}},
      {"opposite tangents make a bump",
       AnimationCurve({{0, 0, 0, 2}, {1, 0, -2, 0}}),
       {{0.5f, 0.5f}, {0, 0}, {1, 0}}},
      {"the segment holding the time is used",
       AnimationCurve({{3, 5, 2, 2}, {0, 0, 1, 1}, {1, 1, 1, 2}}),  // given out of order
       {{0.5f, 0.5f}, {1, 1}, {2, 3}, {2.5f, 4}}},
      {"clamped outside the keys",
       AnimationCurve::Linear(1, 10, 2, 20),
       {{-5, 10}, {0.99f, 10}, {2.01f, 20}, {100, 20}}},
      {"an infinite tangent steps",
       AnimationCurve({{0, 1, 0, inf}, {1, 3, 0, 0}}),
       {{0.2f, 1}, {0.99f, 1}, {1, 3}}},
      {"one key is a constant", AnimationCurve({{4, 7}}), {{-1, 7}, {4, 7}, {9, 7}}},
      {"no keys is zero", AnimationCurve(), {{0, 0}, {3, 0}}},
      {"loop repeats the range",
       Wrapped(AnimationCurve::Linear(0, 0, 1, 1), CurveWrap::Loop, CurveWrap::Loop),
       {{1.25f, 0.25f}, {-0.25f, 0.75f}, {3.5f, 0.5f}}},
      {"ping-pong runs back",
       Wrapped(AnimationCurve::Linear(0, 0, 1, 1), CurveWrap::PingPong, CurveWrap::PingPong),
       {{1.25f, 0.75f}, {2.25f, 0.25f}, {-0.25f, 0.25f}}},
  };
  for (const CurveCase& c : cases)
    for (auto [time, expected] : c.samples)
      EXPECT_NEAR(c.curve.Evaluate(time), expected, 1e-4f) << c.name << " at " << time;
}

TEST(AnimationCurveTest, KeysStaySortedAndUniqueInTime) {
  AnimationCurve c;
  // AddKey returns the index where the key lands: time 0 goes in front of time 1 and gets 0, then
  // 0.5 goes between them and gets 1.
  EXPECT_EQ(c.AddKey(1, 10), 0);
  EXPECT_EQ(c.AddKey(0, 0), 0);
  EXPECT_EQ(c.AddKey(0.5f, 5), 1);
  EXPECT_EQ(c.AddKey(0.5f, 99), -1);  // a key already sits there
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c.keys()[0].time, 0);
  EXPECT_EQ(c.keys()[1].value, 5);
  EXPECT_EQ(c.keys()[2].time, 1);
  // Drops the key at 0.5, which moves the one with value 10 from index 2 to 1.
  c.RemoveKey(1);
  c.RemoveKey(7);  // out of range: nothing
  ASSERT_EQ(c.length(), 2);
  EXPECT_EQ(c.keys()[1].value, 10);
}
