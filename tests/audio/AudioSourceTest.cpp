/*
 * Plays sounds through audio sources in a headless application and checks what the null backend
 * recorded. Sources and one-shots pass their clip, volume and place to the backend, which keeps a
 * log of plays and volume changes beside the set of voices still sounding. The log keeps its
 * entries when voices end, so the tests compare both. Stepping the application moves positions and
 * the listener along and lets finished voices end.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

// At 1000 samples a second the length is easy to follow: 0.3 s gives 300 samples. The constant
// value does not matter, as no test here listens to the sound.
AudioClipPtr Clip(const char* name, float seconds) {
  return std::make_shared<AudioClip>(name, 1000, std::vector<int16_t>(size_t(seconds * 1000), 100));
}

class AudioSourceTest : public test::AppFixture {
 protected:
  // The backend belongs to the audio system, so it is fetched anew for each use instead of being
  // kept in the fixture.
  NullAudioBackend& null() {
    NullAudioBackend* n = app->System<AudioSystem>().nullBackend();
    EXPECT_NE(n, nullptr);
    return *n;
  }
};

TEST_F(AudioSourceTest, HeadlessUsesTheRecordingBackend) {
  EXPECT_STREQ(app->System<AudioSystem>().backend().name(), "null");
}

TEST_F(AudioSourceTest, OneShotsAreRecordedWithClipPlaceAndVolume) {
  AudioSource* src = nullptr;
  auto shot = Clip("gunshot-rifle", 0.3f), reload = Clip("reload", 1.0f);
  LoadScene([&](Scene& s) {
    SceneNode& n = s.CreateNode("Gun");
    n.set_localPosition({3, 1, 2});
    src = &n.AddComponent<AudioSource>();
    src->spatial = true;
    src->set_volume(0.8f);
  });
  src->PlayOneShot(shot, 0.5f);
  src->PlayOneShot(shot);
  PlayClipAtPoint(*app, reload, {10, 0, -4}, 0.5f);
  PlayClipAtPoint(*app, reload, {0, 0, 0}, 7);  // clamped to full volume
  auto& plays = null().plays();
  ASSERT_EQ(plays.size(), 4u);
  EXPECT_EQ(plays[0].clip, "gunshot-rifle");
  // The source's volume times the shot's own: 0.8 * 0.5 = 0.4. The next shot gives no volume and
  // plays at the full 0.8.
  EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
  EXPECT_EQ(plays[0].position, (Vec3{3, 1, 2}));
  EXPECT_TRUE(plays[0].spatial);
  EXPECT_FLOAT_EQ(plays[1].volume, 0.8f);
  EXPECT_EQ(plays[2].clip, "reload");
  EXPECT_EQ(plays[2].position, (Vec3{10, 0, -4}));
  EXPECT_FLOAT_EQ(plays[2].volume, 0.5f);
  EXPECT_FLOAT_EQ(plays[3].volume, 1);
  EXPECT_EQ(null().PlayCount("gunshot-rifle"), 2);
  // One-shots end after their length in real time, whatever the time scale.
  app->time().set_timeScale(0);
  Step(12);  // 0.2 s
  // The shortest clips last 0.3 s, so after 0.2 s nothing has ended.
  EXPECT_EQ(null().playingCount(), 4);
  Step(12);
  // At 0.4 s both rifle shots are over and the two reloads of 1 s remain.
  EXPECT_EQ(null().playingCount(), 2);
  Step(60);
  // 84 frames make 1.4 s, past the end of the reloads too.
  EXPECT_EQ(null().playingCount(), 0);
}

TEST_F(AudioSourceTest, VolumeChangesReachWhatIsPlaying) {
  AudioSource* music = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& n = s.CreateNode("Musics");
    n.set_tag("Music");
    music = &n.AddComponent<AudioSource>();
    music->clip = Clip("music-loop", 8);
    music->loop = true;  // plays on awake
  });
  // Loading the scene has already started the music, so no call to Play is needed before the first
  // entry.
  ASSERT_EQ(null().plays().size(), 1u);
  VoiceId v = null().plays()[0].voice;
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(null().plays()[0].volume, 1);
  music->set_volume(0.3f);
  music->set_volume(0.3f);  // no change, nothing recorded
  music->set_volume(0);
  music->set_volume(1.5f);  // clamped
  // Four calls leave three entries: 0.3, 0 and 1. The repeated 0.3 is dropped, and 1.5 is recorded
  // as the clamped value.
  ASSERT_EQ(null().volumeChanges().size(), 3u);
  EXPECT_FLOAT_EQ(null().volumeChanges()[0].volume, 0.3f);
  EXPECT_FLOAT_EQ(null().volumeChanges()[1].volume, 0);
  EXPECT_FLOAT_EQ(null().volumeChanges()[2].volume, 1);
  EXPECT_EQ(null().volumeChanges()[0].clip, "music-loop");
  EXPECT_FLOAT_EQ(null().VolumeOf(v), 1);
  // Looped: still playing long after its length, until stopped.
  Step(600);
  // 600 frames are 10 s, longer than the clip's 8 s.
  EXPECT_TRUE(music->isPlaying());
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(null().playingCount(), 0);
  // A volume set while nothing plays is used by the next play.
  music->set_volume(0.25f);
  music->Play();
  EXPECT_FLOAT_EQ(null().plays().back().volume, 0.25f);
}

// Follows the live voices through a restart, a one-shot on the same source and a node switched off
// and on again.
TEST_F(AudioSourceTest, PlayRestartsAndDisablingStops) {
  AudioSource* src = nullptr;
  LoadScene([&](Scene& s) {
    src = &s.CreateNode("S").AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->clip = Clip("shout", 2);
  });
  EXPECT_TRUE(null().plays().empty());  // nothing on awake when asked not to
  src->Play();
  src->Play();  // the second play restarts: one voice left
  src->PlayOneShot(Clip("pain", 2));
  // One voice for the restarted shout and one for the pain, because a one-shot does not replace
  // the source's own clip.
  EXPECT_EQ(null().playingCount(), 2);
  EXPECT_TRUE(src->isPlaying());
  src->node().SetActive(false);
  EXPECT_EQ(null().playingCount(), 0);
  src->Play();  // an inactive source plays nothing
  src->PlayOneShot(Clip("pain", 2));
  // Two shouts and one pain from before. The two calls on the inactive node added nothing to the
  // log.
  EXPECT_EQ(null().plays().size(), 3u);
  src->node().SetActive(true);
  Step(200);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, SpatialSourcesFollowTheirNodeAndOnlyTheEnabledListenerHears) {
  AudioSource* src = nullptr;
  AudioListener *camEars = nullptr, *otherEars = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& cam = s.CreateNode("Main Camera");
    cam.set_localPosition({0, 2, -5});
    camEars = &cam.AddComponent<AudioListener>();
    SceneNode& other = s.CreateNode("Plane Camera");
    other.set_localPosition({0, 100, 0});
    otherEars = &other.AddComponent<AudioListener>();
    // Switched off before the first frame, so there is one enabled listener at a time and the
    // expected position is never in doubt.
    otherEars->set_enabled(false);
    SceneNode& car = s.CreateNode("Bot");
    src = &car.AddComponent<AudioSource>();
    src->spatial = true;
    src->clip = Clip("footstep-1", 10);
  });
  Step();
  EXPECT_FLOAT_EQ(null().listenerGain(), 1);
  EXPECT_EQ(null().listenerPosition(), (Vec3{0, 2, -5}));
  VoiceId v = null().plays()[0].voice;
  src->node().set_localPosition({4, 0, 4});
  // The voice was started at the old place; the frame carries the node's new position to it.
  Step();
  EXPECT_EQ(null().PositionOf(v), (Vec3{4, 0, 4}));
  // Switching cameras switches the ears.
  camEars->set_enabled(false);
  otherEars->set_enabled(true);
  Step();
  EXPECT_EQ(null().listenerPosition(), (Vec3{0, 100, 0}));
  otherEars->set_enabled(false);
  Step();
  // Without an enabled listener the gain drops to 0, while the voices themselves are left alone.
  EXPECT_FLOAT_EQ(null().listenerGain(), 0);  // nobody hears
}

TEST_F(AudioSourceTest, SourcesCopiedWithTheirNodeKeepTheirSettings) {
  SceneNode* proto = nullptr;
  LoadScene([&](Scene& s) {
    proto = &s.CreateNode("Proto");
    auto& a = proto->AddComponent<AudioSource>();
    a.clip = Clip("drop", 1);
    a.set_volume(0.4f);
    a.playOnAwake = false;
    a.spatial = true;
  });
  SceneNode& copy = app->Instantiate(*proto);
  auto* a = copy.GetComponent<AudioSource>();
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->volume(), 0.4f);
  EXPECT_TRUE(a->spatial);
  // The copied playOnAwake is off. Had the copy fallen back to the setting that plays by itself,
  // it would be sounding already.
  EXPECT_FALSE(a->isPlaying());
  a->Play();
  EXPECT_EQ(null().plays().back().clip, "drop");
}

}  // namespace
