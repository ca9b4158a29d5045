/*
 * Drives the ad manager against a simulated ads SDK and checks it from outside: how many loads
 * were requested, which lines were logged and what the screen shows. Tests that need loaded ads
 * call Boot and then step 0.6 seconds. Simulated errors must be set before the request they are
 * meant to fail, so the place of those lines decides whether a first load or a reload fails. The
 * failure texts are a table run through one parameterised test, and the last test builds its own
 * application without an SDK.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdsTestSupport.hpp"
#include "content/Scenes.hpp"
#include "platform/scene/Scene.hpp"

using namespace isl;
using isl::test::AdsFixture;

namespace {

using AdManagerTest = AdsFixture;

// Keeps the log order and drops everything not about these two formats, so that tests can compare
// the whole list. Calling rfind with position 0 matches only at the start of the line.
std::vector<std::string> AdLines(const LogCapture& log) {
  std::vector<std::string> out;
  for (auto& l : log.Lines())
    if (l.rfind("Reward", 0) == 0 || l.rfind("Interstitial", 0) == 0) out.push_back(l);
  return out;
}

TEST_F(AdManagerTest, StartUpInitialisesOnceAndRequestsEverythingAtOnce) {
  // Fetched before Boot, so that the same record can be seen going from unset to set.
  auto& shared = AdManager::shared(*app);
  EXPECT_TRUE(shared.firstTime);
  EXPECT_FALSE(shared.admanagerInstance);

  AdManager& m = Boot();
  EXPECT_EQ(shared.admanagerInstance.get(), &m);
  EXPECT_FALSE(shared.firstTime);
  EXPECT_EQ(&m.node().scene(), &app->persistentScene());
  // All three requests go out before the initialisation has completed.
  EXPECT_FALSE(sim->initialized());
  EXPECT_EQ(Loads(AdFormat::Banner), 1);
  EXPECT_EQ(Loads(AdFormat::Interstitial), 1);
  EXPECT_EQ(Loads(AdFormat::Rewarded), 1);
  EXPECT_TRUE(shared.bannerView);
  EXPECT_EQ(m.AppID(), sim->settings().appId);
  EXPECT_EQ(m.RewardVideoID(), sim->settings().rewardVideoId);

  StepSeconds(0.6f);
  EXPECT_TRUE(sim->initialized());
  EXPECT_EQ(screen().visibleBannerCount(), 1);
  EXPECT_TRUE(m.interstitialView);
  EXPECT_TRUE(m.rewardBasedVideoAd);
  // Successful loads must log nothing.
  EXPECT_TRUE(AdLines(log).empty());
}

TEST_F(AdManagerTest, SecondInstanceDestroysItsObjectAndLeavesTheLiveOneAlone) {
  AdManager& first = Boot();
  StepSeconds(0.6f);
  // These handles are kept to compare identity later: equal handles prove that the second manager
  // replaced none of the ads.
  auto banner = AdManager::shared(*app).bannerView;
  auto interstitial = first.interstitialView;
  auto video = first.rewardBasedVideoAd;

  // A later scene brings its own manager (as the startup scene does when a match returns to it).
  app->scenes().Register(1, "again", [](Scene& s) {
    content::BuildAdManager(s);
    s.CreateNode("Other");
  });
  app->scenes().LoadSceneNow(1);
  std::vector<AdManager*> all = app->FindObjectsOfType<AdManager>();
  // Loading alone does not remove the duplicate; both managers exist until the next step.
  ASSERT_EQ(all.size(), 2u);
  // The search order is not relied on, so the second manager is whichever one is not the first.
  Ref<AdManager> second = all[0] == &first ? all[1] : all[0];
  Ref<SceneNode> secondNode = &second->node();
  Step();
  EXPECT_FALSE(second);
  EXPECT_FALSE(secondNode);
  // Only the duplicate's own node may go; the rest of its scene has to stay.
  EXPECT_NE(app->Find("Other"), nullptr);
  EXPECT_EQ(AdManager::shared(*app).admanagerInstance.get(), &first);
  EXPECT_EQ(AdManager::shared(*app).bannerView, banner);
  EXPECT_EQ(first.interstitialView, interstitial);
  EXPECT_EQ(first.rewardBasedVideoAd, video);
  // Counts still at 1 show that the duplicate sent no request before it was destroyed.
  EXPECT_EQ(Loads(AdFormat::Banner), 1);
  EXPECT_EQ(Loads(AdFormat::Interstitial), 1);
  EXPECT_EQ(Loads(AdFormat::Rewarded), 1);
  EXPECT_EQ(screen().visibleBannerCount(), 1);
}

TEST_F(AdManagerTest, StartupSceneCarriesOneManagerAcrossLoads) {
  content::RegisterScenes(*app);
  content::RegisterAdsServices(*app);  // keeps the test's SDK
  EXPECT_EQ(app->GetService<AdsSdk>(), sim.get());
  app->scenes().LoadSceneNow(0);
  Ref<AdManager> live = app->FindObjectOfType<AdManager>();
  ASSERT_TRUE(live);
  // Returning to scene 0 brings another manager, and the steps after each load give it time to
  // remove itself.
  for (int index : {1, 0, 1}) {
    app->scenes().LoadSceneNow(index);
    Step(2);
    ASSERT_TRUE(live) << "after loading scene " << index;
    EXPECT_EQ(app->FindObjectsOfType<AdManager>().size(), 1u);
  }
  // The one load belongs to the first manager; the later ones asked for nothing.
  EXPECT_EQ(Loads(AdFormat::Interstitial), 1);
}

TEST_F(AdManagerTest, InterstitialShownBeforeAnyLoadOnlyLoadsAgain) {
  AdManager& m = Boot();
  // No time has passed since Boot, so the first load is still under way.
  ASSERT_FALSE(m.interstitialView);
  m.ShowAdmobInterstitial();
  // One load comes from start-up and one from the show call.
  EXPECT_EQ(Loads(AdFormat::Interstitial), 2);
  Step();
  EXPECT_FALSE(screen().fullScreenShowing());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AdManagerTest, EveryInterstitialShowLoadsTheNextOne) {
  AdManager& m = Boot();
  StepSeconds(0.6f);
  for (int show = 1; show <= 3; ++show) {
    // Holding the view keeps it available for checks after the manager has moved on to the next
    // one.
    auto held = m.interstitialView;
    ASSERT_TRUE(held && held->CanShowAd()) << "show " << show;
    m.ShowAdmobInterstitial();
    EXPECT_TRUE(screen().fullScreenShowing());
    EXPECT_FALSE(held->CanShowAd());
    // Start-up makes one load and each round adds two, so round 1 goes from 1 to 2 and then 3, and
    // round 2 from 3 to 4 and then 5.
    EXPECT_EQ(Loads(AdFormat::Interstitial), 2 * show);
    // Asking while it is up shows nothing more but still loads again.
    m.ShowAdmobInterstitial();
    EXPECT_EQ(Loads(AdFormat::Interstitial), 2 * show + 1);
    StepSeconds(1.2f);  // headless: it closes after its length
    EXPECT_FALSE(screen().fullScreenShowing());
    EXPECT_NE(m.interstitialView, held);
  }
  EXPECT_TRUE(AdLines(log).empty());
}

TEST_F(AdManagerTest, RewardClosedEarlyReportsNothingAndLoadsTheNext) {
  AdManager& m = Boot();
  StepSeconds(0.6f);
  auto first = m.rewardBasedVideoAd;
  int rewards = 0;
  m.ShowAdmobRewardVideo([&](const AdReward&) { ++rewards; });
  StepSeconds(0.5f);
  EXPECT_TRUE(screen().showingRewarded());
  EXPECT_EQ(log.Count("Reward opened"), 1);
  ASSERT_TRUE(screen().Close());  // the viewer gives up half way
  Step();
  EXPECT_EQ(log.Count("Reward closed"), 1);
  EXPECT_EQ(log.Count("Reward given!"), 0);
  // Closing asks for the next video even though no reward was earned.
  EXPECT_EQ(Loads(AdFormat::Rewarded), 2);
  // Waits well beyond the point of closing, so that a reward arriving late would be caught.
  StepSeconds(5);
  EXPECT_EQ(rewards, 0);
  ASSERT_TRUE(m.rewardBasedVideoAd);
  EXPECT_NE(m.rewardBasedVideoAd, first);
  EXPECT_TRUE(m.rewardBasedVideoAd->CanShowAd());
}

TEST_F(AdManagerTest, RewardEarnedLogsAndCallsTheRequesterOnce) {
  AdManager& m = Boot();
  StepSeconds(0.6f);
  std::vector<AdReward> rewards;
  m.ShowAdmobRewardVideo([&](const AdReward& r) { rewards.push_back(r); });
  // The limit makes a video that never closes fail the test instead of hanging it.
  ASSERT_TRUE(StepUntil([&] { return log.Has("Reward closed"); }, 600));
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_GT(rewards[0].amount, 0);
  // The reward has to be reported before the close, and comparing the whole list also catches
  // repeated lines.
  EXPECT_EQ(AdLines(log),
            (std::vector<std::string>{"Reward opened", "Reward given!", "Reward closed"}));
  // The next video loads and its events reach the manager exactly once too.
  StepSeconds(0.6f);
  EXPECT_EQ(Loads(AdFormat::Rewarded), 2);
  m.SetupRewardCallbacks();  // a second subscription must not double the handlers
  m.ShowAdmobRewardVideo([&](const AdReward& r) { rewards.push_back(r); });
  ASSERT_TRUE(StepUntil([&] { return log.Count("Reward closed") == 2; }, 600));
  // One reward comes from each of the two calls. If the first callback were still attached in the
  // second round, the size would be 3.
  EXPECT_EQ(rewards.size(), 2u);
  EXPECT_EQ(log.Count("Reward given!"), 2);
  EXPECT_EQ(log.Count("Reward opened"), 2);
}

TEST_F(AdManagerTest, RewardAskedWhileNoneReadyLogsAndReportsNothing) {
  AdManager& m = Boot();
  int rewards = 0;
  m.ShowAdmobRewardVideo([&](const AdReward&) { ++rewards; });  // still loading
  EXPECT_EQ(log.Count("Reward not loaded."), 1);
  StepSeconds(0.6f);
  m.ShowAdmobRewardVideo([&](const AdReward&) { ++rewards; });
  m.ShowAdmobRewardVideo([&](const AdReward&) { ++rewards; });  // already showing: spent
  EXPECT_EQ(log.Count("Reward not loaded."), 2);
  StepSeconds(3);
  // Four requests would be too many to expect here: of the three made, only the second found a
  // video ready, and the callbacks of the other two were dropped, not queued for later.
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(screen().fullScreenShowing());
}

// One row of the failure table. The lines are the complete expected output in order, so an extra
// line fails the case as surely as a missing one.
struct FailureCase {
  const char* name;
  std::function<void(AdsSettings&)> configure;
  std::function<void(AdManager&)> act;  // after the first loads have finished
  std::vector<std::string> lines;
};

class AdManagerFailureTest : public AdsFixture,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AdManagerFailureTest, LogsTheExactText) {
  const FailureCase& c = GetParam();
  // The settings change before Boot because the first loads go out during it.
  c.configure(sim->settings());
  AdManager& m = Boot();
  StepSeconds(0.6f);
  // A row with nullptr here holds an empty std::function, and calling one throws.
  if (c.act) c.act(m);
  // Leaves time for a shown interstitial to close, which the last check needs, and for late lines
  // to appear.
  StepSeconds(1.2f);
  EXPECT_EQ(AdLines(log), c.lines);
  EXPECT_FALSE(screen().fullScreenShowing());
}

// The last argument turns each row's name into the test's suffix. GoogleTest needs these names to
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, AdManagerFailureTest,
    ::testing::Values(
        FailureCase{"InterstitialLoad",
                    [](AdsSettings& s) { s.interstitial.loadError = "Network is down."; },
                    nullptr,
                    {"Interstitial failed: Network is down."}},
        FailureCase{"InterstitialNoFill",
                    [](AdsSettings& s) { s.interstitial.fillRate = 0; },
                    nullptr,
                    {"Interstitial failed: No fill."}},
        FailureCase{"RewardLoad",
                    [](AdsSettings& s) { s.rewarded.loadError = "Timed out."; },
                    nullptr,
                    {"Reward failed: Timed out."}},
        FailureCase{"RewardNoFill",
                    [](AdsSettings& s) { s.rewarded.fillRate = 0; },
                    nullptr,
                    {"Reward failed: No fill."}},
        FailureCase{"RewardShow",
                    [](AdsSettings& s) { s.rewarded.showError = "Video decoder failed."; },
                    [](AdManager& m) { m.ShowAdmobRewardVideo(); },
                    {"Reward failed: Video decoder failed."}},
        FailureCase{"RewardShowOverInterstitial",
                    [](AdsSettings&) {},
                    [](AdManager& m) {
                      // The order matters: the interstitial has to hold the screen before the
                      // video is asked for, or there is nothing to refuse it.
                      m.ShowAdmobInterstitial();
                      m.ShowAdmobRewardVideo();
                    },
                    {"Reward failed: Another full-screen ad is already showing."}},
        FailureCase{"RewardNotLoaded",
                    [](AdsSettings& s) { s.rewarded.fillRate = 0; },
                    [](AdManager& m) { m.ShowAdmobRewardVideo(); },
                    {"Reward failed: No fill.", "Reward not loaded."}},
        FailureCase{
            "UnitIdMissing",
            [](AdsSettings& s) {
              s.interstitialId = "";
              s.rewardVideoId = "";
            },
            nullptr,
            {"Interstitial failed: Invalid ad unit id.", "Reward failed: Invalid ad unit id."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, FailedLoadsAreNotRetried) {
  sim->settings().interstitial.loadError = "Offline.";
  sim->settings().rewarded.loadError = "Offline.";
  sim->settings().banner.loadError = "Offline.";
  AdManager& m = Boot();
  // Far longer than the 0.6 seconds that loads get elsewhere, so a delayed retry would show up in
  // the counts.
  StepSeconds(30);
  EXPECT_EQ(Loads(AdFormat::Banner), 1);
  EXPECT_EQ(Loads(AdFormat::Interstitial), 1);
  EXPECT_EQ(Loads(AdFormat::Rewarded), 1);
  EXPECT_EQ(log.Count("Interstitial failed: Offline."), 1);
  EXPECT_EQ(log.Count("Reward failed: Offline."), 1);
  EXPECT_FALSE(m.interstitialView);
  EXPECT_FALSE(m.rewardBasedVideoAd);
  EXPECT_EQ(screen().visibleBannerCount(), 0);
  // Only the next show call asks for an interstitial again.
  m.ShowAdmobInterstitial();
  EXPECT_EQ(Loads(AdFormat::Interstitial), 2);
}

TEST_F(AdManagerTest, FailedReloadsKeepThePreviousAds) {
  AdManager& m = Boot();
  StepSeconds(0.6f);
  auto interstitial = m.interstitialView;
  auto video = m.rewardBasedVideoAd;
  // Set after the first loads have succeeded, so only the reloads fail.
  sim->settings().interstitial.loadError = "Offline.";
  sim->settings().rewarded.loadError = "Offline.";
  m.ShowAdmobInterstitial();
  StepSeconds(1.2f);
  EXPECT_EQ(log.Count("Interstitial failed: Offline."), 1);
  EXPECT_EQ(m.interstitialView, interstitial);  // spent, but kept
  m.ShowAdmobInterstitial();                    // nothing to show; loads again
  // Start-up, the first show and this second show each asked once; the failed reload added no
  // request of its own.
  EXPECT_EQ(Loads(AdFormat::Interstitial), 3);
  EXPECT_FALSE(screen().fullScreenShowing());

  m.ShowAdmobRewardVideo();
  StepSeconds(3);
  EXPECT_EQ(log.Count("Reward closed"), 1);
  EXPECT_EQ(log.Count("Reward failed: Offline."), 1);
  EXPECT_EQ(m.rewardBasedVideoAd, video);
  m.ShowAdmobRewardVideo();
  EXPECT_EQ(log.Count("Reward not loaded."), 1);
  // One load at start-up and one after the close. Unlike an interstitial show, a refused video
  // show does not load again.
  EXPECT_EQ(Loads(AdFormat::Rewarded), 2);
}

// Only a close leads to the next video. A show that fails leaves the count at 1, so the second
// request finds nothing ready and neither callback runs.
TEST_F(AdManagerTest, FailedRewardShowIsNotReplaced) {
  sim->settings().rewarded.showError = "Video decoder failed.";
  AdManager& m = Boot();
  StepSeconds(0.6f);
  int rewards = 0;
  m.ShowAdmobRewardVideo([&](const AdReward&) { ++rewards; });
  StepSeconds(5);
  EXPECT_EQ(log.Count("Reward failed: Video decoder failed."), 1);
  EXPECT_EQ(Loads(AdFormat::Rewarded), 1);
  m.ShowAdmobRewardVideo([&](const AdReward&) { ++rewards; });
  EXPECT_EQ(log.Count("Reward not loaded."), 1);
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdManagerTest, BannerIsReplacedShownAndHidden) {
  AdManager& m = Boot();
  StepSeconds(0.3f);
  auto first = AdManager::shared(*app).bannerView;
  EXPECT_EQ(screen().visibleBannerCount(), 1);
  m.HideAdmobBanner();
  EXPECT_EQ(screen().visibleBannerCount(), 0);
  m.ShowAdmobBanner();
  EXPECT_EQ(screen().visibleBannerCount(), 1);
  // The scene can bind them by name.
  EXPECT_EQ(m.node().SendMessage("HideAdmobBanner"), 1);
  EXPECT_EQ(screen().visibleBannerCount(), 0);
  EXPECT_EQ(m.node().SendMessage("ShowAdmobBanner"), 1);
  EXPECT_EQ(screen().visibleBannerCount(), 1);
  m.RequestBanner();
  // Read again from the shared record, because RequestBanner puts a new view there at once.
  auto second = AdManager::shared(*app).bannerView;
  EXPECT_NE(second, first);
  EXPECT_EQ(screen().visibleBannerCount(), 0);  // the old one is gone, the new one loading
  StepSeconds(0.3f);
  EXPECT_EQ(screen().visibleBannerCount(), 1);
  // Start-up and RequestBanner account for both loads; hiding and showing reuse the view that is
  // there.
  EXPECT_EQ(Loads(AdFormat::Banner), 2);
}

TEST_F(AdManagerTest, AdsRunWhileTheGameIsPaused) {
  AdManager& m = Boot();
  // With the game clock stopped, loading, playback and the reward can only finish if they run on
  // unscaled time.
  app->time().set_timeScale(0);
  StepSeconds(0.6f);
  ASSERT_TRUE(m.rewardBasedVideoAd);
  int rewards = 0;
  m.ShowAdmobRewardVideo([&](const AdReward&) { ++rewards; });
  StepSeconds(2.5f);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(log.Count("Reward closed"), 1);
}

// Does not use the fixture, which supplies an SDK.
TEST(AdManagerNoSdk, WarnsOnceAndKeepsRunning) {
  isl::test::TempDir dir;
  // This setting outlives the test, so it is turned back on at the end for the tests that follow.
  Log::SetEchoToStderr(false);
  LogCapture log;
  {
    // The application is destroyed at the end of this block, before the log is counted, so lines
    // written during shutdown are included.
    AppConfig cfg;
    cfg.dataDir = dir.path;
    Application app(cfg);
    app.scenes().Register(0, "t", [](Scene& s) { content::BuildAdManager(s); });
    app.scenes().LoadSceneNow(0);
    AdManager* m = app.FindObjectOfType<AdManager>();
    ASSERT_NE(m, nullptr);
    m->ShowAdmobInterstitial();
    m->ShowAdmobRewardVideo();
    m->ShowAdmobBanner();
    for (int i = 0; i < 10; ++i) app.Step(1.0f / 60);
  }
  Log::SetEchoToStderr(true);
  // Start-up and three separate calls ran without an SDK, yet the warning may appear only once.
  EXPECT_EQ(log.Count("AdManager: no ads SDK is registered; ads are off"), 1);
  // A video request still gets its usual answer when ads are off.
  EXPECT_EQ(log.Count("Reward not loaded."), 1);
}

}  // namespace
