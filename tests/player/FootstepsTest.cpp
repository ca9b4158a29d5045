// Footsteps and the kerb helper on the real player character: steps from
// the feet of the running animation, landings, the clip choice, and the pull
// up onto a kerb that the terrain never gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "PlayerTestSupport.hpp"
#include "content/SoundBank.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "player/ControlNames.hpp"
#include "player/Footsteps.hpp"
#include "player/SlopeController.hpp"

using namespace isl;

namespace {

class FootstepsTest : public test::PlayerFixture {
 protected:
  void Build(std::function<void(Scene&)> extra = {}, int clips = 0) {
    BuildYard(std::move(extra));
    feet = &player().AddComponent<Footsteps>();
    feet->stepClips = content::Sounds(*app).footsteps;
    if (clips > 0) feet->stepClips.resize(clips);
    slope = &player().AddComponent<SlopeController>();
    Step(2);
    backend()->ClearRecords();
  }
  NullAudioBackend* backend() { return app->System<AudioSystem>().nullBackend(); }
  /// The footstep clips played so far, in order.
  std::vector<std::string> Steps() {
    std::vector<std::string> out;
    for (const auto& p : backend()->plays())
      if (p.clip.rfind("footstep-", 0) == 0) out.push_back(p.clip);
    return out;
  }

  Footsteps* feet = nullptr;
  SlopeController* slope = nullptr;
};

}  // namespace

TEST_F(FootstepsTest, NoStepsStandingOrBelowRunningSpeedButALandingSounds) {
  Build();
  Run(1);
  EXPECT_TRUE(Steps().empty()) << "standing still";
  // A slow walk: the feet move but the root speed stays under the limit.
  Axis(controls::kVertical, 0.3f);
  Run(0.5f);
  backend()->ClearRecords();
  float fastest = 0, slowest = 1e9f;
  for (int i = 0; i < 120; ++i) {
    Step();
    fastest = std::max(fastest, anim().rootVelocity().Length());
    slowest = std::min(slowest, anim().rootVelocity().Length());
  }
  ASSERT_GT(slowest, 0.5f);
  ASSERT_LE(fastest, Footsteps::kMinSpeed);
  EXPECT_TRUE(Steps().empty()) << "slow walk at " << fastest;
  Axis(controls::kVertical, 0);
  Run(0.5f);

  // Dropped from 1.5 m while standing: one step on touching down, then quiet.
  player().set_position(pos() + Vec3{0, 1.5f, 0});
  ASSERT_TRUE(StepUntil([&] { return !anim().GetBool("Grounded"); }, 10));
  EXPECT_TRUE(Steps().empty()) << "in the air";
  ASSERT_TRUE(StepUntil([&] { return anim().GetBool("Grounded"); }, 120));
  Step();
  ASSERT_EQ(Steps().size(), 1u);
  const auto& play = backend()->plays().back();
  EXPECT_FLOAT_EQ(play.volume, feet->vol);
  EXPECT_LT(Distance(play.position, pos()), 0.2f);
  Run(1);
  EXPECT_EQ(Steps().size(), 1u);
}

TEST_F(FootstepsTest, RunningStepsFollowTheFeetAndNeverRepeatAClip) {
  for (int clips : {4, 2}) {
    SCOPED_TRACE(clips);
    Build({}, clips);
    Axis(controls::kVertical, 1);
    Run(0.5f);  // up to running speed
    backend()->ClearRecords();
    Footsteps::Foot before = feet->nextFoot();
    Run(4);
    std::vector<std::string> steps = Steps();
    // About two steps per stride at 4 units a second: not one per frame, not none.
    EXPECT_GE(steps.size(), 12u);
    EXPECT_LE(steps.size(), 20u);
    std::set<std::string> used(steps.begin(), steps.end());
    EXPECT_EQ(used.size(), static_cast<size_t>(clips));
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_NE(steps[i], steps[i - 1]) << "step " << i;
    // Feet take turns: an even number of steps leaves the same foot next.
    EXPECT_EQ(feet->nextFoot() == before, steps.size() % 2 == 0);
    Axis(controls::kVertical, 0);
  }
}

TEST_F(FootstepsTest, AKerbAheadPullsTheRunnerUpAndOnTheTerrainNothingHappens) {
  const struct {
    const char* name;
    const char* tag;
    bool lifts;
  } cases[] = {{"untagged kerb", "", true}, {"terrain-tagged kerb", "Ground", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Build([&](Scene& s) { Box(s, "Kerb", {0, 0, 1.6f}, {6, 0.2f, 2}).set_tag(c.tag); });
    ASSERT_LT(pos().z, 0.3f);
    Axis(controls::kVertical, 1);
    // Runs up to the first frame in which the probe reaches over the kerb.
    bool reached = false;
    for (int i = 0; i < 90 && !reached; ++i) {
      Step();
      float h = anim().GetFloat("H") * slope->r, v = anim().GetFloat("V") * slope->r;
      Vec3 probe = pos() + player().TransformDirection({h, slope->Height, v});
      reached = probe.z >= 0.6f && std::fabs(h) + std::fabs(v) > 0.1f;
      Vec3 vel = body().velocity();
      if (!reached) {
        EXPECT_LT(vel.y, 0.5f) << "frame " << i << " before the kerb";
        continue;
      }
      ASSERT_LT(pos().y, 0.05f);
      if (!c.lifts) {
        EXPECT_LT(vel.y, 0.5f);
        continue;
      }
      // Ten times the offset from the character to the kerb's top under the probe.
      Vec3 expected = slope->upPower * (Vec3{probe.x, 0.2f, probe.z} - pos());
      EXPECT_NEAR(vel.x, expected.x, 1e-3f);
      EXPECT_NEAR(vel.y, expected.y, 1e-3f);
      EXPECT_NEAR(vel.z, expected.z, 1e-3f);
      EXPECT_GT(vel.y, 1.5f);
      EXPECT_GT(vel.z, 1.0f);
    }
    ASSERT_TRUE(reached);
    if (c.lifts) {
      // And the character runs on over its top.
      ASSERT_TRUE(StepUntil([&] { return pos().z > 1.6f; }, 60));
      EXPECT_NEAR(pos().y, 0.2f, 0.05f);
    }
    Axis(controls::kVertical, 0);
  }
}
