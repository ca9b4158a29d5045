/*
 * Drives scene loading through the application's frame loop and then runs the built program as a
 * separate process. Scenes are registered with an index, a name and a build function, the first is
 * loaded at once, and later loads are requested and followed frame by frame with Step. The load
 * tests look at which nodes are left afterwards, the program test at exit codes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

namespace {
// Counts its updates, which shows that a node carried into the next scene still runs and is not
// merely still there.
struct Keeper : Behaviour {
  int updates = 0;
  void Update() override { ++updates; }
};
}  // namespace

using SceneLoadTest = AppFixture;

TEST_F(SceneLoadTest, LoadReplacesSceneAtEndOfFrameAndKeepsSurvivors) {
  Keeper* keeper = nullptr;
  app->scenes().Register(0, "first", [&](Scene& s) {
    s.CreateNode("OnlyFirst");
    // This raw pointer is used after the scene change and stays valid because the node is marked
    // to survive it.
    keeper = &s.CreateNode("Kept").AddComponent<Keeper>();
  });
  app->scenes().Register(1, "second", [](Scene& s) { s.CreateNode("OnlySecond"); });
  app->scenes().LoadSceneNow(0);
  app->DontDestroyOnLoad(*app->Find("Kept"));
  Ref<SceneNode> first = app->Find("OnlyFirst");
  Step();
  EXPECT_TRUE(app->scenes().LoadScene("second"));
  EXPECT_TRUE(first);  // still there until the frame ends
  Step();
  EXPECT_FALSE(first);
  EXPECT_EQ(app->activeScene().name(), "second");
  EXPECT_NE(app->Find("OnlySecond"), nullptr);
  ASSERT_NE(app->Find("Kept"), nullptr);
  // The count is taken after the change, so the two further updates must come from frames of the
  // second scene.
  int before = keeper->updates;
  Step(2);
  EXPECT_EQ(keeper->updates, before + 2);
  EXPECT_FALSE(app->scenes().LoadScene("nowhere"));
  EXPECT_TRUE(log.Has("LoadScene: no scene named 'nowhere'"));
}

TEST_F(SceneLoadTest, AsyncLoadBuildsOverFramesWithProgress) {
  app->scenes().Register(0, "start", [](Scene& s) { s.CreateNode("Start"); });
  app->scenes().Register(2, "level1", [](Scene& s) {
    s.CreateNode("Level");
    for (int i = 0; i < 4; ++i)
      s.AddBuildStage([i](Scene& sc) { sc.CreateNode("Part" + std::to_string(i)); });
  });
  app->scenes().LoadSceneNow(0);
  auto op = app->scenes().LoadSceneAsync("level1");
  ASSERT_TRUE(op);
  std::vector<float> progress;
  int frames = 0;
  // The limit of 20 frames ends the loop if the load never finishes; the assertion after it tells
  // the two cases apart.
  while (!op->isDone && frames < 20) {
    Step();
    progress.push_back(op->progress);
    ++frames;
  }
  ASSERT_TRUE(op->isDone);
  // The four build stages are spread over frames, and the load needs at least one frame more.
  EXPECT_GE(frames, 5);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  EXPECT_LT(progress[progress.size() - 2], 1.0f);
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(app->activeScene().name(), "level1");
  EXPECT_NE(app->Find("Part3"), nullptr);
  EXPECT_EQ(app->Find("Start"), nullptr);
}

TEST(Program, HeadlessRunAndBadArguments) {
  const char* bin = ISLANDFALL_BIN;
  isl::test::TempDir dir;
  std::string base = std::string(bin) + " --data-dir " + dir.path;
  EXPECT_EQ(std::system((base + " --headless --frames 300 2>/dev/null").c_str()), 0);
  int bad = std::system((base + " --frames nope 2>/dev/null").c_str());
  // std::system returns a wait status, not the exit code, so the code has to be taken out of it
  // first.
  EXPECT_EQ(WEXITSTATUS(bad), 2);
  int unknown = std::system((base + " --bogus 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(unknown), 2);
}
