// When the autopilot leaves the circle for the hunt: the bots far off never
// come, so near the end it goes whatever the odds; before that only for a
// marker it has seen, and only as far as its health, armour and aid kits
// carry it under the zone's sting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/Autopilot.hpp"

namespace isl {
namespace {

struct OddsCase {
  std::string what;
  Autopilot::HuntOdds odds;
  bool goesOut;
};

TEST(AutopilotHunt, LeavesTheCircleOnlyForAMarkerItCanReachUnderTheSting) {
  using Odds = Autopilot::HuntOdds;
  // Fields: health, armour, kits, step, stepsToEnd, goal, walk.
  const std::vector<OddsCase> cases = {
      {"the last two circles: whatever the odds", Odds{5, 0, 0, 4, 6, false, 1000}, true},
      {"the very last circle with a marker far off", Odds{20, 0, 0, 5, 6, true, 600}, true},
      {"nothing seen to go after: it searches inside", Odds{100, 100, 5, 1, 6, false, 0}, false},
      {"a short walk under the first circles' light sting", Odds{100, 0, 0, 0, 6, true, 120}, true},
      {"a long walk under a heavy sting with little health", Odds{60, 0, 0, 3, 6, true, 300},
       false},
      {"aid kits carry it there all the same", Odds{60, 0, 5, 3, 6, true, 300}, true},
      {"a helmet's armour counts", Odds{50, 40, 0, 2, 6, true, 60}, true},
      {"a broken helmet counts for nothing", Odds{50, -2, 0, 2, 6, true, 60}, false},
      {"a shorter schedule: its last two circles", Odds{10, 0, 0, 2, 4, false, 500}, true},
  };
  for (const OddsCase& c : cases) EXPECT_EQ(Autopilot::GoesOut(c.odds), c.goesOut) << c.what;
}

}  // namespace
}  // namespace isl
