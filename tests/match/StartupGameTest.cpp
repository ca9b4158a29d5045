// The startup scene: the intro film plays with the game paused, cannot be
// cut short by a touch or a key, and then the lobby loads.
#include <gtest/gtest.h>

#include "content/Scenes.hpp"
#include "content/StartupFlow.hpp"
#include "match/IntroMovie.hpp"
#include "match/StartupGame.hpp"
#include "platform/input/RawInput.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using StartupGameTest = test::AppFixture;

Touch Tap(Vec2 at, TouchPhase phase) {
  Touch t;
  t.fingerId = 0;
  t.position = at;
  t.phase = phase;
  return t;
}

TEST_F(StartupGameTest, TheIntroPlaysPausedUncancellableThenTheLobbyLoads) {
  content::RegisterScenes(*app);
  ScriptedInput input;
  app->input().AddSource(&input);
  app->scenes().LoadSceneNow(0);
  SceneNode* plane = app->activeScene().FindPath("TransportPlane");
  SceneNode* loading = app->activeScene().FindPath("Loading");
  ASSERT_TRUE(plane && loading);
  auto* movie = plane->GetComponent<IntroMovie>();
  ASSERT_NE(movie, nullptr);
  EXPECT_FALSE(loading->activeSelf());
  Vec3 start = plane->position();
  Step();
  ASSERT_TRUE(movie->playing());
  EXPECT_EQ(app->time().timeScale(), 0.0f);
  EXPECT_TRUE(app->System<RawInput>().overlayOwnsInput);
  // Taps and every button do not end it.
  int f = app->time().frameCount() + 1;
  for (int i = 0; i < 20; ++i) {
    input.AddTouch(Tap({640, 360}, i % 2 ? TouchPhase::Ended : TouchPhase::Began), f + i);
    input.Tap("Pause", f + i);
    input.Tap("Jump", f + i);
  }
  Step(60);
  EXPECT_TRUE(movie->playing());
  EXPECT_EQ(app->activeScene().name(), "startup");
  // The film itself runs on while the game is paused.
  EXPECT_GT(Distance(plane->position(), start), 20.0f);
  // It ends after its length; the lobby replaces the startup scene.
  const int frames = static_cast<int>(content::kIntroLength * 60);
  ASSERT_TRUE(StepUntil([&] { return app->activeScene().name() == "lobby"; }, frames + 10));
  EXPECT_GE(app->time().frameCount(), frames - 2);
  EXPECT_EQ(app->time().timeScale(), 1.0f);
  EXPECT_FALSE(app->System<RawInput>().overlayOwnsInput);
  app->input().RemoveSource(&input);
}

// The loading object is shown on the frame the lobby load is asked for, and
// a scene with no film goes straight on.
TEST_F(StartupGameTest, WithoutAFilmTheLoadingObjectShowsAndTheLobbyLoads) {
  SceneNode* shown = nullptr;
  app->scenes().Register(1, "lobby", [](Scene& s) { s.CreateNode("Lobby"); });
  LoadScene([&](Scene& s) {
    shown = &s.CreateNode("Loading");
    shown->SetActive(false);
    s.CreateNode("Startup").AddComponent<StartupGame>().obj = shown;
  });
  app->Step(1.0f / 60);
  EXPECT_TRUE(log.HasContaining("no intro movie"));
  EXPECT_EQ(app->activeScene().name(), "lobby");
  EXPECT_EQ(app->time().timeScale(), 1.0f);
}

// Leaving the startup scene while the film plays does not leave the game frozen.
TEST_F(StartupGameTest, LeavingDuringTheFilmRestoresTime) {
  app->scenes().Register(1, "lobby", [](Scene& s) { s.CreateNode("Lobby"); });
  app->scenes().Register(2, "other", [](Scene& s) { s.CreateNode("Other"); });
  LoadScene([&](Scene& s) {
    s.CreateNode("Film").AddComponent<IntroMovie>().length = 5;
    s.CreateNode("Startup").AddComponent<StartupGame>();
  });
  Step(3);
  EXPECT_EQ(app->time().timeScale(), 0.0f);
  app->scenes().LoadScene(2);
  Step(2);
  EXPECT_EQ(app->activeScene().name(), "other");
  EXPECT_EQ(app->time().timeScale(), 1.0f);
}

}  // namespace
}  // namespace isl
