// Volumes of the tagged sound and music objects follow the profile: pushed on
// the first frame, then only when the profile's value changes.
#include <gtest/gtest.h>

#include "match/SoundManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "profile/SavePlayerData.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

class SoundManagerTest : public test::AppFixture {
 protected:
  void Build(float sfx, float music) {
    LoadScene([&, sfx, music](Scene& s) {
      data = &s.CreateNode("PlayerData").AddComponent<SavePlayerData>();
      data->SFX = sfx;
      data->MUSIC = music;
      SceneNode& shot = s.CreateNode("Shot");
      shot.set_tag("Sound");
      SceneNode& child = s.CreateNode("Speaker", &shot);
      shotSource = &child.AddComponent<AudioSource>();  // on a child only
      secondOnChild = &s.CreateNode("Second", &shot).AddComponent<AudioSource>();
      SceneNode& tune = s.CreateNode("Musics");
      tune.set_tag("Music");
      musicSource = &tune.AddComponent<AudioSource>();
      musicSecond = &tune.AddComponent<AudioSource>();
      untagged = &s.CreateNode("Other").AddComponent<AudioSource>();
      s.CreateNode("Sounds").AddComponent<SoundManager>();
    });
    // SavePlayerData loads nothing from an empty store; keep its values.
  }
  SavePlayerData* data = nullptr;
  AudioSource *shotSource = nullptr, *secondOnChild = nullptr, *musicSource = nullptr,
              *musicSecond = nullptr, *untagged = nullptr;
};

TEST_F(SoundManagerTest, FirstFramePushesBothVolumesToTheFirstSourceOfEachObject) {
  Build(0.5f, 1.0f);
  musicSource->set_volume(0.2f);
  Step();
  EXPECT_FLOAT_EQ(shotSource->volume(), 0.5f);
  EXPECT_FLOAT_EQ(secondOnChild->volume(), 1.0f);  // only the first source
  EXPECT_FLOAT_EQ(musicSource->volume(), 1.0f);    // pushed although equal to the start value
  EXPECT_FLOAT_EQ(musicSecond->volume(), 1.0f);
  EXPECT_FLOAT_EQ(untagged->volume(), 1.0f);
  // Later frames change nothing until the profile changes.
  shotSource->set_volume(0.9f);
  musicSource->set_volume(0.7f);
  Step(5);
  EXPECT_FLOAT_EQ(shotSource->volume(), 0.9f);
  EXPECT_FLOAT_EQ(musicSource->volume(), 0.7f);
}

TEST_F(SoundManagerTest, AChangeIsPushedOnceAndOnlyForItsKind) {
  Build(1.0f, 0.0f);
  Step();
  EXPECT_FLOAT_EQ(musicSource->volume(), 0.0f);
  shotSource->set_volume(0.33f);
  data->MUSIC = 0.3f;
  Step();
  EXPECT_FLOAT_EQ(musicSource->volume(), 0.3f);
  EXPECT_FLOAT_EQ(shotSource->volume(), 0.33f);  // the effects volume did not change
  musicSource->set_volume(0.8f);
  Step();
  EXPECT_FLOAT_EQ(musicSource->volume(), 0.8f);  // no change, no push
  data->MUSIC = 0.0f;
  Step();
  EXPECT_FLOAT_EQ(musicSource->volume(), 0.0f);
}

TEST_F(SoundManagerTest, ObjectsTaggedAfterTheFirstFrameAreLeftAlone) {
  Build(0.5f, 0.5f);
  Step();
  SceneNode& late = app->activeScene().CreateNode("LateShot");
  late.set_tag("Sound");
  AudioSource& lateSource = late.AddComponent<AudioSource>();
  data->SFX = 0.25f;
  Step(2);
  EXPECT_FLOAT_EQ(shotSource->volume(), 0.25f);
  EXPECT_FLOAT_EQ(lateSource.volume(), 1.0f);
}

}  // namespace
}  // namespace isl
