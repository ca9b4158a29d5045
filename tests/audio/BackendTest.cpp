#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "content/SoundBank.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/audio/OpenALBackend.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

double Energy(const std::vector<int16_t>& stereo, int channel) {
  double e = 0;
  for (size_t i = channel; i < stereo.size(); i += 2) e += double(stereo[i]) * stereo[i];
  return e;
}

TEST(OpenALBackendTest, LoopbackMixesPlacedAndFlatVoices) {
  OpenALBackend al(true, 22050);
  if (!al.ok()) GTEST_SKIP() << "no OpenAL loopback device";
  auto tone = content::BuildSoundBank().warningBeep;
  al.SetListener({0, 0, 0}, Quat::Identity(), 1);
  const double kQuiet = 1e4;                      // the mixer's dither is all there is
  EXPECT_LT(Energy(al.Render(2205), 0), kQuiet);  // silence before anything plays
  // A sound to the listener's right is louder in the right channel.
  VoiceParams p;
  p.clip = tone;
  p.spatial = true;
  p.position = {5, 0, 0};
  VoiceId v = al.Play(p);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(al.IsPlaying(v));
  auto mix = al.Render(2205);
  EXPECT_GT(Energy(mix, 1), 2 * Energy(mix, 0));
  // Volume 0 silences it (after the mixer's short fade); a stopped voice is gone.
  al.SetVolume(v, 0);
  al.Render(1000);
  EXPECT_LT(Energy(al.Render(1000), 1), kQuiet);
  al.Stop(v);
  EXPECT_FALSE(al.IsPlaying(v));
  // A finished one-shot is reclaimed by the frame update.
  p.spatial = false;
  VoiceId w = al.Play(p);
  al.Render(22050);
  al.Update(1);
  EXPECT_FALSE(al.IsPlaying(w));
  EXPECT_EQ(al.voiceCount(), 0);
  // Listener gain 0 (no enabled listener): nothing is heard.
  al.SetListener({0, 0, 0}, Quat::Identity(), 0);
  al.Play(p);
  al.Render(1000);
  EXPECT_LT(Energy(al.Render(2205), 0), kQuiet);
}

TEST(AudioSystemTest, NoSoundDeviceFallsBackToTheNullBackendWithOneWarning) {
  test::TempDir dir;
  LogCapture log;
  Log::SetEchoToStderr(false);
  AppConfig cfg;
  cfg.headless = false;
  cfg.dataDir = dir.path;
  Application app(cfg);
  AudioSystem& audio = app.System<AudioSystem>();
  if (std::string(audio.backend().name()) != "null")
    GTEST_SKIP() << "this machine has a sound device";
  EXPECT_EQ(log.CountContaining("no sound device"), 1);
  EXPECT_NE(audio.nullBackend(), nullptr);
  app.Step(1.0f / 60);
  EXPECT_EQ(log.CountContaining("no sound device"), 1);
  Log::SetEchoToStderr(true);
}

TEST(SoundBankTest, EveryClipTheGameNeedsIsSynthesized) {
  content::SoundBank bank = content::BuildSoundBank();
  const char* names[] = {"gunshot-pistol", "gunshot-smg",  "gunshot-rifle", "gunshot-shotgun",
                         "gunshot-sniper", "reload",       "pick-up",       "drop",
                         "footstep-1",     "footstep-2",   "footstep-3",    "footstep-4",
                         "landing",        "parachute",    "pain",          "death",
                         "shout",          "warning-beep", "helmet-break",  "heal",
                         "level-up",       "win",          "lose",          "laughter",
                         "button-click",   "music-loop"};
  for (const char* n : names) {
    AudioClipPtr c = bank.Find(n);
    ASSERT_NE(c, nullptr) << n;
    EXPECT_GT(c->length(), 0.02f) << n;
    EXPECT_LT(c->length(), 10) << n;
    int peak = 0;
    for (int16_t s : c->samples()) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000) << n;  // audible
    // Starts and ends near silence, so it never clicks (the loop wraps instead).
    if (std::string(n) != "music-loop") {
      EXPECT_LT(std::abs(c->samples().front()), 200) << n;
      EXPECT_LT(std::abs(c->samples().back()), 200) << n;
    }
  }
  EXPECT_NEAR(bank.music->length(), 8, 1e-3f);
  // Weapon kinds sound different from each other.
  EXPECT_NE(bank.pistolShot->samples(), bank.rifleShot->samples());
  EXPECT_GT(bank.shotgunShot->length(), bank.smgShot->length());
  // The same every run.
  EXPECT_EQ(content::BuildSoundBank().footsteps[2]->samples(), bank.footsteps[2]->samples());
}

}  // namespace

// A machine without sound: the libraries' own failure noise is silenced
// unless the user asked OpenAL for its log.
TEST(OpenALBackendTest, QuietsTheAudioLibrariesOnlyWhenTheUserHasNotSetTheirLogLevel) {
  const char* before = std::getenv("ALSOFT_LOGLEVEL");
  std::string saved = before ? before : "";
  setenv("ALSOFT_LOGLEVEL", "3", 1);
  EXPECT_FALSE(QuietAudioLibraries());
  EXPECT_STREQ(std::getenv("ALSOFT_LOGLEVEL"), "3");
  unsetenv("ALSOFT_LOGLEVEL");
  EXPECT_TRUE(QuietAudioLibraries());
  EXPECT_STREQ(std::getenv("ALSOFT_LOGLEVEL"), "0");
  if (before)
    setenv("ALSOFT_LOGLEVEL", saved.c_str(), 1);
  else
    unsetenv("ALSOFT_LOGLEVEL");
}
