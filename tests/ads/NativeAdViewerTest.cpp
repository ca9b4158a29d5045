/*
 * Runs a NativeAdViewer for a few frames and reads what it does to its Main node through a Watch
 * component placed on that node, which counts the callbacks that switching the node on and off
 * sets going.
 */
#include <gtest/gtest.h>

#include "ads/NativeAdViewer.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

struct Watch : Behaviour {
  int enables = 0, disables = 0, updates = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  void Update() override { ++updates; }
};

using NativeAdViewerTest = isl::test::AppFixture;

TEST_F(NativeAdViewerTest, HidesMainOnItsFirstFrameAndShowsItFromThen) {
  Watch* watch = nullptr;
  NativeAdViewer* viewer = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& panel = s.CreateNode("NativeAd");
    SceneNode& main = s.CreateNode("Main", &panel);
    watch = &main.AddComponent<Watch>();
    viewer = &panel.AddComponent<NativeAdViewer>();
    viewer->Main = &main;
  });
  // Loading the scene has already enabled the node once, so the counts start from one.
  EXPECT_EQ(watch->enables, 1);
  Step();
  // Hidden and shown again within the first frame.
  EXPECT_TRUE(viewer->Main->activeSelf());
  // The active flag is true before and after that frame, so only these two counters reveal the
  // brief hide.
  EXPECT_EQ(watch->disables, 1);
  EXPECT_EQ(watch->enables, 2);
  Step(5);
  EXPECT_TRUE(viewer->Main->activeSelf());
  // Five more frames add nothing: the hide is not repeated.
  EXPECT_EQ(watch->disables, 1);
  EXPECT_EQ(watch->enables, 2);
  // Hidden by someone else, it is shown again on the next frame.
  viewer->Main->SetActive(false);
  Step();
  EXPECT_TRUE(viewer->Main->activeSelf());
  EXPECT_GT(watch->updates, 0);
}

TEST_F(NativeAdViewerTest, WithoutMainDoesNothing) {
  LoadScene([](Scene& s) { s.CreateNode("NativeAd").AddComponent<NativeAdViewer>(); });
  Step(3);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
