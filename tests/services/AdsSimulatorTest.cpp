/*
 * Runs the ads simulator inside a stepped application and checks loading, showing, closing,
 * rewards, banners and drawing. Start() registers an AdsSimulator on the fixture's application,
 * Loaded() requests an ad and steps frames until it has arrived, and Events records what that ad
 * then reports. Results come through callbacks in a later frame, so checks on them follow a
 * Step(). A headless interstitial ends by itself after its length, while a windowed one needs a
 * click, which the tests make by writing pointer state into RawInput.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/RawInput.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/services/AdsScreen.hpp"
#include "platform/services/AdsSimulator.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

// Delays short enough to step through. A load delay of 0.5 s is 30 frames at 60 per second, which
// the usual StepSeconds(0.6f), 36 frames, covers with a little room. An interstitial may be closed
// after 1 s and lasts 2 s; a reward takes 3 s. The step counts in the tests are worked out from
// these values, so change both together.
AdsSettings Quick() {
  AdsSettings s;
  s.initDelay = 0.2f;
  s.banner.loadDelay = 0.5f;
  s.interstitial.loadDelay = 0.5f;
  s.interstitial.length = 2.0f;
  s.interstitial.closeAfter = 1.0f;
  s.rewarded.loadDelay = 0.5f;
  s.rewarded.length = 3.0f;
  return s;
}

/// Copies the overlay after everything has drawn, before it is cleared.
struct OverlayProbe : RuntimeSystem {
  explicit OverlayProbe(Application& a) : app(a) {}
  int order() const override { return 1000; }
  // Replaces the previous copy, so quads holds a single frame's overlay and does not grow.
  void AfterGUI() override { quads = app.System<Overlay2D>().quads(); }
  Application& app;
  std::vector<OverlayQuad> quads;
};

// Tallies what one full-screen ad reports. The counters give totals and order keeps the sequence
// of events; failures go to failed only. The listeners capture this, so the object must stay where
// it is after Watch() or Earn() and outlive the frames that deliver its events.
struct Events {
  int opened = 0, closed = 0, earned = 0;
  std::vector<std::string> order;
  std::vector<AdError> failed;
  void Watch(FullScreenAd& ad) {
    ad.OnAdFullScreenContentOpened.AddListener([this] { ++opened, order.push_back("opened"); });
    ad.OnAdFullScreenContentClosed.AddListener([this] { ++closed, order.push_back("closed"); });
    ad.OnAdFullScreenContentFailed.AddListener([this](const AdError& e) { failed.push_back(e); });
  }
  std::function<void(const AdReward&)> Earn() {
    return [this](const AdReward&) { ++earned, order.push_back("earned"); };
  }
};

class AdsSimulatorTest : public isl::test::AppFixture {
 protected:
  // Registers the simulator. A windowed start first builds a new application, because headless is
  // set through the config an Application is constructed with, so call this before taking
  // references into app. The config is copied out, since the assignment destroys the application
  // it came from.
  void Start(bool headless = true, AdsSettings s = Quick()) {
    if (!headless) {
      AppConfig cfg = app->config();
      cfg.headless = false;
      app = std::make_unique<Application>(cfg);
    }
    sim = AdsSimulator::Register(*app, std::move(s));
  }
  // Adding 0.5 rounds to the nearest frame, so a product that lands just below a whole number does
  // not lose one: 0.45 s gives 27 frames and 0.6 s gives 36.
  void StepSeconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

  // Requests an ad of type Ad and steps past the load delay. The callback writes to a local by
  // reference, so the answer has to come within the 36 frames stepped here; keep the load delays
  // under 0.6 s.
  template <class Ad>
  std::shared_ptr<Ad> Loaded(AdFormat f) {
    std::shared_ptr<Ad> out;
    auto done = [&](std::shared_ptr<Ad> ad, const AdError* e) {
      // A failed ASSERT leaves only this lambda; out then stays null and the EXPECT below reports
      // it as well. The message is read only on failure, when e is not null.
      ASSERT_EQ(e, nullptr) << e->message;
      out = ad;
    };
    // The two calls take callbacks for different ad types, so the one that does not match Ad has
    // to be discarded at compile time.
    if constexpr (std::is_same_v<Ad, InterstitialAd>)
      sim->LoadInterstitial("unit", {}, done);
    else
      sim->LoadRewarded("unit", {}, done);
    (void)f;
    StepSeconds(0.6f);
    EXPECT_TRUE(out);
    return out;
  }

  // Replaces the whole pointer list with one pointer. A click takes a press and a release with a
  // Step() after each, so that a frame sees each state.
  void Pointer(Vec2 at, bool down) {
    auto& raw = app->System<RawInput>();
    raw.pointers = {RawPointer{0, at, down, false}};
  }
  // The rectangle can be asked for before the button shows, which lets the tests press its place
  // too early.
  Vec2 CloseCentre() {
    ScreenRect r = sim->screen().CloseButtonRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  // Destroyed before the members of the base fixture, so this handle goes before the application
  // the simulator was registered on.
  std::shared_ptr<AdsSimulator> sim;
};

TEST_F(AdsSimulatorTest, LoadsAnswerAfterTheirDelayEvenWhilePaused) {
  Start();
  // With game time stopped, only a delay counted in unscaled time can still run out.
  app->time().set_timeScale(0);
  bool answered = false;
  sim->LoadInterstitial("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, const AdError* e) {
    answered = true;
    EXPECT_TRUE(ad && ad->CanShowAd());
    EXPECT_EQ(e, nullptr);
  });
  EXPECT_FALSE(answered);  // never from inside the call
  StepSeconds(0.45f);
  EXPECT_FALSE(answered);
  // The 27 frames so far fall short of 0.5 s; these 6 make 33, or 0.55 s.
  StepSeconds(0.1f);
  EXPECT_TRUE(answered);
  EXPECT_EQ(sim->loadRequests(AdFormat::Interstitial), 1);
}

// Each case starts again from Quick(), changes the live settings and runs one load to its end. The
// last case sets both a load error and a fill rate of zero to pin down which wins: the network
// error.
TEST_F(AdsSimulatorTest, LoadOutcomes) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and work only on the
    // settings passed in.
    void (*configure)(AdsSettings&);
    std::string unit;
    std::optional<AdErrorCode> code;
    std::string message;
  };
  const Case cases[] = {
      {"fill", [](AdsSettings&) {}, "unit", std::nullopt, ""},
      {"no app id", [](AdsSettings& s) { s.appId.clear(); }, "unit", AdErrorCode::InvalidRequest,
       "The ads SDK has no application id."},
      {"no unit id", [](AdsSettings&) {}, "", AdErrorCode::InvalidRequest, "Invalid ad unit id."},
      {"network", [](AdsSettings& s) { s.rewarded.loadError = "Timed out."; }, "unit",
       AdErrorCode::NetworkError, "Timed out."},
      {"no fill", [](AdsSettings& s) { s.rewarded.fillRate = 0; }, "unit", AdErrorCode::NoFill,
       "No fill."},
      {"error before no fill",
       [](AdsSettings& s) {
         s.rewarded.fillRate = 0;
         s.rewarded.loadError = "Timed out.";
       },
       "unit", AdErrorCode::NetworkError, "Timed out."},
  };
  Start();
  for (const Case& c : cases) {
    sim->settings() = Quick();
    c.configure(sim->settings());
    int calls = 0;
    std::shared_ptr<RewardedAd> got;
    std::optional<AdError> err;
    sim->LoadRewarded(c.unit, {}, [&](std::shared_ptr<RewardedAd> ad, const AdError* e) {
      ++calls;
      got = ad;
      // Copied out so that the error can be checked after the callback has returned.
      if (e) err = *e;
    });
    StepSeconds(0.6f);
    EXPECT_EQ(calls, 1) << c.name;
    // An ad must arrive exactly when no error code is expected.
    EXPECT_EQ(static_cast<bool>(got), !c.code) << c.name;
    ASSERT_EQ(err.has_value(), c.code.has_value()) << c.name;
    if (err) {
      EXPECT_EQ(err->code, *c.code) << c.name;
      EXPECT_EQ(err->GetMessage(), c.message) << c.name;
    }
  }
}

TEST_F(AdsSimulatorTest, FillRateIsDrawnFromTheSeed) {
  auto outcomes = [this](uint64_t seed) {
    AppConfig cfg;
    cfg.dataDir = dir.path;
    // Hides the fixture's application. Each run gets a new application and simulator, so the seed
    // is the only thing that differs between runs.
    Application app(cfg);
    AdsSettings s = Quick();
    s.interstitial.fillRate = 0.5f;
    AdsSimulator sim(app, s, seed);
    std::vector<bool> filled;
    for (int i = 0; i < 400; ++i)
      filled.push_back(!sim.DrawLoadOutcome(AdFormat::Interstitial, "unit").has_value());
    return filled;
  };
  std::vector<bool> a = outcomes(7), b = outcomes(7), c = outcomes(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  int n = static_cast<int>(std::count(a.begin(), a.end(), true));
  // 400 draws at 0.5 average 200 with a standard deviation of 10, the root of 400 * 0.25, so both
  // limits lie five deviations out.
  EXPECT_GT(n, 150);
  EXPECT_LT(n, 250);
}

TEST_F(AdsSimulatorTest, InitializeCompletesLaterAndNeedsAnAppId) {
  Start();
  std::optional<AdsInitStatus> status;
  sim->Initialize([&](const AdsInitStatus& s) { status = s; });
  EXPECT_FALSE(status);
  // 15 frames, past the 12 that make up the 0.2 s initDelay.
  StepSeconds(0.25f);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->ok);
  EXPECT_TRUE(sim->initialized());

  sim->settings().appId.clear();
  // Emptied so that the first answer cannot pass for the second.
  status.reset();
  // Without an application id the callback still comes: it carries ok as false, and one line is
  // logged.
  sim->Initialize([&](const AdsInitStatus& s) { status = s; });
  StepSeconds(0.25f);
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->ok);
  EXPECT_EQ(log.CountContaining("no application id"), 1);
}

// Follows one ad by frame count. The first Step() and 60 frames make 61, just past closeAfter at 1
// s; 60 more make 121, just past the 2 s length, where the headless ad ends without a click.
TEST_F(AdsSimulatorTest, HeadlessInterstitialShowsOnceAndClosesByItself) {
  Start();
  auto ad = Loaded<InterstitialAd>(AdFormat::Interstitial);
  Events ev;
  ev.Watch(*ad);
  ad->Show();
  EXPECT_FALSE(ad->CanShowAd());
  EXPECT_TRUE(sim->screen().fullScreenShowing());
  EXPECT_EQ(ev.opened, 0);  // delivered on the next frame
  Step();
  EXPECT_EQ(ev.opened, 1);
  EXPECT_FALSE(sim->screen().closeButtonVisible());
  // Close() refuses with false while the interstitial's close delay is still running.
  EXPECT_FALSE(sim->screen().Close());
  StepSeconds(1.0f);
  EXPECT_TRUE(sim->screen().closeButtonVisible());
  StepSeconds(1.0f);
  EXPECT_FALSE(sim->screen().fullScreenShowing());
  Step();
  EXPECT_EQ(ev.closed, 1);

  // A second show of a spent ad reports AlreadyUsed through the failed event; it neither opens the
  // screen nor counts as opened.
  ad->Show();
  Step();
  ASSERT_EQ(ev.failed.size(), 1u);
  EXPECT_EQ(ev.failed[0].code, AdErrorCode::AlreadyUsed);
  EXPECT_EQ(ev.opened, 1);
  EXPECT_FALSE(sim->screen().fullScreenShowing());
}

TEST_F(AdsSimulatorTest, OneFullScreenAdAtATime) {
  Start();
  // Both ads are loaded before either is shown, because Loaded() steps 36 frames and the first ad
  // would be running meanwhile.
  auto first = Loaded<InterstitialAd>(AdFormat::Interstitial);
  auto video = Loaded<RewardedAd>(AdFormat::Rewarded);
  Events ev;
  ev.Watch(*video);
  first->Show();
  video->Show(ev.Earn());
  Step();
  ASSERT_EQ(ev.failed.size(), 1u);
  EXPECT_EQ(ev.failed[0].code, AdErrorCode::AnotherAdShowing);
  EXPECT_FALSE(video->CanShowAd());
  EXPECT_FALSE(sim->screen().showingRewarded());
}

// showError lets the load succeed and fails only the show. The failed event then comes instead of
// opened and closed, so code that waits for closed alone would wait forever.
TEST_F(AdsSimulatorTest, ShowErrorFailsTheShow) {
  AdsSettings s = Quick();
  s.interstitial.showError = "Renderer lost.";
  Start(true, s);
  auto ad = Loaded<InterstitialAd>(AdFormat::Interstitial);
  Events ev;
  ev.Watch(*ad);
  ad->Show();
  Step();
  ASSERT_EQ(ev.failed.size(), 1u);
  EXPECT_EQ(ev.failed[0].code, AdErrorCode::ShowFailed);
  EXPECT_EQ(ev.failed[0].GetMessage(), "Renderer lost.");
  EXPECT_EQ(ev.opened + ev.closed, 0);
  EXPECT_FALSE(sim->screen().fullScreenShowing());
}

TEST_F(AdsSimulatorTest, WindowedInterstitialWaitsForTheCloseButton) {
  Start(false);
  auto ad = Loaded<InterstitialAd>(AdFormat::Interstitial);
  Events ev;
  ev.Watch(*ad);
  ad->Show();
  // A click on the close button's place before it appears does nothing.
  Pointer(CloseCentre(), true);
  // Press and release fall in the first two frames, well before closeAfter at 1 s.
  Step();
  Pointer(CloseCentre(), false);
  Step();
  EXPECT_TRUE(sim->screen().fullScreenShowing());
  StepSeconds(5);  // well past its length: still up
  EXPECT_TRUE(sim->screen().fullScreenShowing());
  // Pressed elsewhere and released on the button: not a click.
  Pointer({100, 100}, true);
  // The button is up by now, so what decides is where the press began.
  Step();
  Pointer(CloseCentre(), false);
  Step();
  EXPECT_TRUE(sim->screen().fullScreenShowing());
  Pointer(CloseCentre(), true);
  Step();
  EXPECT_TRUE(sim->screen().fullScreenShowing());  // closes on release
  Pointer(CloseCentre(), false);
  Step();
  EXPECT_FALSE(sim->screen().fullScreenShowing());
  Step();
  EXPECT_EQ(ev.closed, 1);
}

// Three videos, each in a scope with its own Events: one with stray input, one left halfway, one
// watched to the end. Each is closed and stepped before its scope ends, so the closed event is
// delivered while its Events still exists.
TEST_F(AdsSimulatorTest, WindowedRewardedEarnsOnlyAtTheEndOfTheCountdown) {
  Start(false);
  {
    // A finger on the close button's place, held from before the video
    // appeared and lifted during it, does not end it; nor does a key.
    auto video = Loaded<RewardedAd>(AdFormat::Rewarded);
    Pointer(CloseCentre(), true);
    Step();
    Events ev;
    ev.Watch(*video);
    video->Show(ev.Earn());
    app->System<RawInput>().keysHeld.insert("Escape");
    Step();
    app->System<RawInput>().keysHeld.clear();
    Pointer(CloseCentre(), false);
    Step();
    EXPECT_TRUE(sim->screen().showingRewarded());
    // Unlike an interstitial, a rewarded video accepts Close() within its first frames.
    EXPECT_TRUE(sim->screen().Close());
    Step();
  }
  {
    auto video = Loaded<RewardedAd>(AdFormat::Rewarded);
    Events ev;
    ev.Watch(*video);
    video->Show(ev.Earn());
    // 90 frames, half of the 3 s a reward takes, so "earned" must be missing from the order below.
    StepSeconds(1.5f);
    EXPECT_TRUE(sim->screen().closeButtonVisible());  // may leave at any time
    Pointer(CloseCentre(), true);
    Step();
    Pointer(CloseCentre(), false);
    Step();
    // The release above closes the ad; this extra frame lets the closed event arrive.
    Step();
    EXPECT_EQ(ev.order, (std::vector<std::string>{"opened", "closed"}));
  }
  {
    auto video = Loaded<RewardedAd>(AdFormat::Rewarded);
    Events ev;
    ev.Watch(*video);
    video->Show(ev.Earn());
    // 186 frames, 6 more than the 180 of the countdown.
    StepSeconds(3.1f);
    EXPECT_TRUE(sim->screen().rewardEarned());
    EXPECT_TRUE(sim->screen().fullScreenShowing());  // the viewer closes it
    // Staying on after the countdown must not pay the reward a second time.
    StepSeconds(2);
    EXPECT_EQ(ev.earned, 1);
    EXPECT_TRUE(sim->screen().Close());
    Step();
    EXPECT_EQ(ev.order, (std::vector<std::string>{"opened", "earned", "closed"}));
  }
}

TEST_F(AdsSimulatorTest, BannerLifecycle) {
  Start();
  auto banner = sim->CreateBanner("unit", AdSize::Banner(), AdPosition::Bottom);
  int loaded = 0;
  std::vector<std::string> failures;
  banner->OnBannerAdLoaded.AddListener([&] { ++loaded; });
  banner->OnBannerAdLoadFailed.AddListener(
      [&](const AdError& e) { failures.push_back(e.message); });
  EXPECT_EQ(sim->screen().visibleBannerCount(), 0);
  banner->LoadAd({});
  StepSeconds(0.6f);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(sim->screen().visibleBannerCount(), 1);
  banner->Hide();
  EXPECT_EQ(sim->screen().visibleBannerCount(), 0);
  // No new load is needed, since hiding keeps the creative.
  banner->Show();
  EXPECT_EQ(sim->screen().visibleBannerCount(), 1);
  // A refresh that fails keeps the creative it has.
  sim->settings().banner.loadError = "Offline.";
  banner->LoadAd({});
  StepSeconds(0.6f);
  EXPECT_EQ(failures, std::vector<std::string>{"Offline."});
  EXPECT_EQ(sim->screen().visibleBannerCount(), 1);
  sim->settings().banner.loadError.clear();
  banner->LoadAd({});
  banner->Destroy();
  StepSeconds(0.6f);
  EXPECT_EQ(loaded, 1);  // the load in flight is dropped
  EXPECT_EQ(sim->screen().visibleBannerCount(), 0);
  // Destroy() is final: neither Show() nor another load brings the banner back.
  banner->Show();
  banner->LoadAd({});
  StepSeconds(0.6f);
  EXPECT_EQ(sim->screen().visibleBannerCount(), 0);

  // A banner nobody holds any more leaves the screen.
  auto other = sim->CreateBanner("unit", AdSize::Banner(), AdPosition::Top);
  other->LoadAd({});
  StepSeconds(0.6f);
  EXPECT_EQ(sim->screen().visibleBannerCount(), 1);
  // There is no Step() before the check: the banner goes as soon as its last holder lets go, so
  // the simulator must not share ownership of it.
  other.reset();
  EXPECT_EQ(sim->screen().visibleBannerCount(), 0);
}

TEST_F(AdsSimulatorTest, DrawsTheBannerAtTheBottomAndFullScreenAdsOverEverything) {
  Start(false);
  app->set_drawing(true);
  // Asking for the probe also puts it into the application, so this has to come before the frames
  // it should record.
  auto& probe = app->System<OverlayProbe>();
  // The screen size the checks count on. Overlay y grows upward, so a strip at the bottom has
  // small values: its top must lie between 30 and 0.2 * 720 = 144.
  const float W = 1280, H = 720;
  auto banner = sim->CreateBanner("unit", AdSize::Banner(), AdPosition::Bottom);
  banner->LoadAd({});
  StepSeconds(0.6f);
  ASSERT_FALSE(probe.quads.empty());
  float top = 0;
  for (const OverlayQuad& q : probe.quads)
    for (Vec2 c : q.corners) {
      top = std::max(top, c.y);
      EXPECT_GE(c.x, 0);
      EXPECT_LE(c.x, W);
    }
  EXPECT_GT(top, 30);
  EXPECT_LT(top, H * 0.2f);  // a strip along the bottom edge

  // Picks out an opaque quad that spans the screen, taking corners 0 and 2 as its lowest and
  // highest corners.
  auto covers = [&](const OverlayQuad& q) {
    return q.color.a == 1 && q.corners[0].x <= 0 && q.corners[0].y <= 0 && q.corners[2].x >= W &&
           q.corners[2].y >= H;
  };
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    if (f == AdFormat::Interstitial)
      Loaded<InterstitialAd>(f)->Show();
    else
      Loaded<RewardedAd>(f)->Show(nullptr);
    // The test's only pointer to the ad was a temporary and is gone by now, yet the ad must stay
    // on screen, unlike a banner that nobody holds.
    Step();
    // The size stands for "none found", which the assertion after the loop catches. Otherwise this
    // ends as the index of the first quad that covers the screen.
    size_t backdrop = probe.quads.size();
    for (size_t i = 0; i < probe.quads.size(); ++i)
      if (covers(probe.quads[i])) backdrop = std::min(backdrop, i);
    ASSERT_LT(backdrop, probe.quads.size());
    // The full-screen ad is drawn after (over) the banner.
    EXPECT_GT(backdrop, 0u);
    EXPECT_GT(probe.quads.size() - backdrop, 20u);
    // One sequence serves both formats. The rewarded video closes here; the interstitial refuses
    // during its first second and closes at the second call, 66 frames later.
    sim->screen().Close();
    StepSeconds(1.1f);
    sim->screen().Close();
    Step();
    ASSERT_FALSE(sim->screen().fullScreenShowing());
  }
  // Not drawn while the application does not draw.
  app->set_drawing(false);
  // Drops the copy from the last drawn frame, which would otherwise remain if the probe is not
  // run.
  probe.quads.clear();
  Step();
  EXPECT_TRUE(probe.quads.empty());
}

}  // namespace
