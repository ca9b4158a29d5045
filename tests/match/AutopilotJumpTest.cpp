// The autopilot's moment to jump: the body falls straight down, so it jumps
// where the plane's course passes over the buildings the map shows, inside
// the next circle when it can, and only within the countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/Autopilot.hpp"

namespace isl {
namespace {

using Place = Autopilot::MapPlace;

// A few buildings round a point of the ground.
std::vector<Place> Cluster(float x, float z, int count) {
  std::vector<Place> out;
  for (int i = 0; i < count; ++i)
    out.push_back({{x + 6.0f * float(i % 2), 0, z + 6.0f * float(i / 2)}, 8});
  return out;
}

std::vector<Place> Join(std::vector<Place> a, const std::vector<Place>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct JumpCase {
  std::string what;
  std::vector<Place> houses, towns;
  Vec3 nextCentre;
  float nextRadius;
  float expectAfter;  // -1: no jump planned
};

TEST(AutopilotJump, JumpsOverTheBuildingsItCanReachInsideTheNextCircle) {
  // The plane flies east at 35 units a second from the origin, 12 s left.
  const Vec3 plane{0, 120, 0}, velocity{35, 0, 0};
  const std::vector<JumpCase> cases = {
      {"over the one cluster, 5 s on", Cluster(175, 0, 4), {}, {}, 0, 5},
      {"a town's square counts without houses", {}, {{{210, 0, 10}, 30}}, {}, 0, 6},
      {"the bigger cluster wins", Join(Cluster(70, 0, 2), Cluster(280, 0, 6)), {}, {}, 0, 8},
      {"inside the next circle over a bigger one far outside it",
       Join(Cluster(105, 0, 6), Cluster(280, 0, 3)),
       {},
       {300, 0, 0},
       60,
       8},
      {"beyond the countdown is out of reach", Cluster(500, 0, 6), {}, {}, 0, -1},
      {"far off the course is no landing", Cluster(175, 200, 6), {}, {}, 0, -1},
      {"nothing on the map", {}, {}, {}, 0, -1},
  };
  for (const JumpCase& c : cases) {
    JumpPlan plan =
        Autopilot::PlanLanding(plane, velocity, 12, c.houses, c.towns, c.nextCentre, c.nextRadius);
    if (c.expectAfter < 0) {
      EXPECT_LT(plan.after, 0) << c.what;
    } else {
      EXPECT_NEAR(plan.after, c.expectAfter, 0.6f) << c.what;
      EXPECT_GT(plan.score, 0) << c.what;
    }
  }
  // A plane that stands still gives no course to plan on.
  EXPECT_LT(Autopilot::PlanLanding(plane, {}, 12, Cluster(0, 0, 4), {}, {}, 0).after, 0);
}

}  // namespace
}  // namespace isl
