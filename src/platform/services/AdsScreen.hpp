// What the simulated ads network puts on the screen: banners as a strip at the
// top or bottom, and one full-screen ad at a time (an interstitial with a close
// button that appears after a few seconds, or a rewarded video with a
// countdown and a close button that ends it early, for no reward). Drawn as
// 2D quads over everything else; clicks come from the raw pointers. Headless
// (or on autoplay) a full-screen ad closes by itself after its length, a
// rewarded one having earned its reward. Times are unscaled seconds, so ads
// run on while the game is paused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/app/SystemOrder.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/services/AdsSdk.hpp"
#include "platform/ui/TextLayout.hpp"

namespace isl {

class Application;

/// A banner as the screen sees it; the banner object owns it.
struct ShownBanner {
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  bool loaded = false;  // a creative has arrived
  bool hidden = false;
  uint32_t creative = 0;  // picks the colours
  bool visible() const { return loaded && !hidden; }
};

struct FullScreenShow {
  bool rewarded = false;
  float length = 5;      // seconds: the rewarded countdown; headless, when it closes
  float closeAfter = 0;  // when the close button appears (a rewarded video: at once)
  uint32_t creative = 0;
  std::function<void()> onEarned;  // rewarded: the countdown ran out
  std::function<void()> onClosed;
};

class AdsScreen : public RuntimeSystem {
 public:
  explicit AdsScreen(Application& app);
  /// Drawn in AfterGUI, after the UI's widgets and the behaviours' OnGUI and
  /// before the renderer (order 0) draws the overlay: ads cover everything.
  int order() const override { return SystemOrder::kAdsScreen; }

  /// Shows this banner while it is alive and visible (held weakly).
  void AddBanner(const std::shared_ptr<const ShownBanner>& banner);
  int visibleBannerCount() const;

  /// Starts showing a full-screen ad; false if one is already up.
  bool Present(FullScreenShow show);
  bool fullScreenShowing() const { return showing_; }
  bool showingRewarded() const { return showing_ && show_.rewarded; }
  /// Seconds the current full-screen ad has been up.
  float shownFor() const;
  bool closeButtonVisible() const;
  bool rewardEarned() const { return showing_ && earned_; }
  /// The viewer closes the ad (the close button); false while there is
  /// no close button yet or nothing is shown.
  bool Close();
  /// Where the close button is, in screen pixels (origin bottom left).
  ScreenRect CloseButtonRect() const;

  /// Timers and clicks, every frame (drawn or not).
  void EndOfFrame() override;
  void AfterGUI() override;

 private:
  void Finish();
  /// Follows the pointers; true for a click on the close button.
  bool TrackClicks();
  void DrawBanner(Overlay2D& o, const FontSet& fonts, const ShownBanner& b) const;
  void DrawFullScreen(Overlay2D& o, const FontSet& fonts) const;
  float unit() const;

  Application& app_;
  std::vector<std::weak_ptr<const ShownBanner>> banners_;
  bool showing_ = false;
  bool earned_ = false;
  double shownAt_ = 0;
  FullScreenShow show_;
  std::unordered_map<int, bool> pointerWasDown_;
  std::unordered_map<int, bool> pressStartedOnClose_;
};

}  // namespace isl
