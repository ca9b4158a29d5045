// The runtime samples poses the game registers by name.
#include <gtest/gtest.h>

#include "AnimTestSupport.hpp"
#include "content/AnimGraphs.hpp"
#include "content/HumanPoses.hpp"
#include "platform/animation/PoseLibrary.hpp"

namespace isl::test {
namespace {

// The angle follows the input time: at t = 1 the head is pitched by the full -30 degrees.
void LiftHead(PoseSample& p, const PoseInput& in) {
  p.Set(HumanBone::Head, Quat::Euler(-30 * in.t, 0, 0));
}
void TurnHead(PoseSample& p, const PoseInput&) {
  p.Set(HumanBone::Head, Quat::Euler(0, 45, 0));
}

TEST(PoseLibraryTest, PosesAreFoundByNameReplacedAndUnknownNamesReported) {
  LogCapture log;
  PoseLibrary lib;
  lib.Register("Nod", &LiftHead);
  EXPECT_TRUE(lib.Has("Nod"));
  // Present without having been registered here.
  EXPECT_TRUE(lib.Has("Empty"));
  PoseInput in;
  in.t = 1;
  PoseSample nod = lib.Get("Nod").Sample(in);
  EXPECT_TRUE(nod.Has(HumanBone::Head));
  EXPECT_FALSE(nod.Has(HumanBone::Hips));
  lib.Register("Nod", &TurnHead);  // the same name replaces
  // A replaced name is listed once, and the built-in empty pose is left out although Has reports
  // it.
  EXPECT_EQ(lib.Names(), std::vector<std::string>{"Nod"});
  // A turn of 45 degrees has w = cos(22.5), about 0.924, against 0.966 for the 30 degree pitch, so
  // this tells the new function from the old.
  EXPECT_NEAR(lib.Get("Nod").Sample(in).Get(HumanBone::Head).w, Quat::Euler(0, 45, 0).w, 1e-5f);

  PoseRef missing = lib.Get("Wave");
  EXPECT_EQ(missing.sample, nullptr);
  EXPECT_FALSE(missing.Sample(in).Has(HumanBone::Head));  // moves no bone
  EXPECT_TRUE(log.Has("animation: no pose named 'Wave'; the state moves no bone"));
  EXPECT_EQ(log.CountContaining("no pose named"), 1);
  lib.Get("Empty");
  EXPECT_EQ(log.CountContaining("no pose named"), 1);  // the empty pose is no mistake
}

TEST(PoseLibraryTest, TheGamesGraphsNameOnlyRegisteredPosesAndCarryTheHumanGait) {
  // Capturing starts before the graphs are requested, so that complaints made while they are built
  // are counted at the end.
  LogCapture log;
  const PoseLibrary& human = content::HumanPoses();
  for (const char* name : {"Idle", "Locomotion", "CrouchLocomotion", "Parachute", "HoldRifle",
                           "HoldPistol", "Reload", "Heal", "Dance"})
    EXPECT_TRUE(human.Has(name)) << name;
  for (auto graph : {content::PlayerAnimGraph(), content::BotAnimGraph()}) {
    EXPECT_EQ(graph->locomotion.runSpeed, content::HumanLocomotion().runSpeed);
    for (const LayerDef& l : graph->layers)
      for (const StateDef& s : l.states) {
        // A state may move no bone on purpose; only that name is excused from having a function.
        if (s.pose.name != "Empty") {
          EXPECT_NE(s.pose.sample, nullptr) << s.name;
        }
        // Poses picked by a value get no such exception.
        for (const auto& [value, pose] : s.posesByValue) EXPECT_NE(pose.sample, nullptr) << s.name;
      }
  }
  EXPECT_EQ(log.CountContaining("no pose named"), 0);
}

}  // namespace
}  // namespace isl::test
