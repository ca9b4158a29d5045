/*
 * Simulates ads inside the process. A load counts the request, draws its outcome and takes a
 * creative number at once, and the answer follows through PostAfter when the format's delay has
 * passed. Full-screen ads hand a show to the AdsScreen and post their events to the application,
 * while a banner shares one ShownBanner record with the screen and edits it in place. Ad objects
 * hold the simulator weakly, so they may outlive it. The simulator itself must be owned by a
 * shared_ptr, as Register arranges, because weak_from_this would otherwise give those objects an
 * empty pointer.
 */
#include "platform/services/AdsSimulator.hpp"

#include <random>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/AdsScreen.hpp"

namespace isl {

namespace {

AdError Error(AdErrorCode code, std::string message) {
  return {code, std::move(message)};
}

// The screen receives shown_ at the first successful load. Later loads, Show, Hide and Destroy
// change that shared record instead of adding another.
class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
 public:
  SimBanner(std::weak_ptr<AdsSimulator> sdk, std::string unitId, AdSize size, AdPosition pos)
      : sdk_(std::move(sdk)), unitId_(std::move(unitId)), shown_(std::make_shared<ShownBanner>()) {
    shown_->size = size;
    shown_->position = pos;
  }

  void LoadAd(const AdRequest&) override {
    auto sdk = sdk_.lock();
    // After Destroy, or once the simulator is gone, a load is dropped: it is not counted and
    // raises no event.
    if (!sdk || destroyed_) return;
    sdk->CountRequest(AdFormat::Banner);
    // The outcome is fixed now, so settings changed during the delay do not affect this load. A
    // creative number is used up even when the load fails.
    std::optional<AdError> err = sdk->DrawLoadOutcome(AdFormat::Banner, unitId_);
    uint32_t creative = sdk->NextCreative();
    unsigned ticket = ++ticket_;  // a newer load supersedes this one
    // A weak pointer, so a pending load does not keep a dropped banner alive.
    std::weak_ptr<SimBanner> self = shared_from_this();
    sdk->app().PostAfter(sdk->simulation(AdFormat::Banner).loadDelay,
                         [self, ticket, err, creative] {
                           auto b = self.lock();
                           // Two quick loads get tickets 1 and 2. When the first answer arrives
                           // ticket_ is already 2, so it returns silently and the second load
                           // alone reports.
                           if (!b || b->destroyed_ || ticket != b->ticket_) return;
                           // A failed reload returns before shown_ is touched, so a banner that
                           // had loaded earlier keeps its creative.
                           if (err) return b->OnBannerAdLoadFailed.Invoke(*err);
                           b->shown_->creative = creative;
                           // The loaded flag also guards against handing the same record to the
                           // screen twice when a banner reloads.
                           if (!b->shown_->loaded) {
                             b->shown_->loaded = true;
                             if (auto s = b->sdk_.lock()) s->screen().AddBanner(b->shown_);
                           }
                           b->OnBannerAdLoaded.Invoke();
                         });
  }
  void Show() override { shown_->hidden = false; }
  void Hide() override { shown_->hidden = true; }
  void Destroy() override {
    // Nothing resets destroyed_, so an answer still on its way returns early and cannot set loaded
    // again.
    destroyed_ = true;
    shown_->loaded = false;
  }

 private:
  std::weak_ptr<AdsSimulator> sdk_;
  std::string unitId_;
  std::shared_ptr<ShownBanner> shown_;
  bool destroyed_ = false;
  unsigned ticket_ = 0;
};

/// What interstitials and rewarded videos share: one show, events posted to
/// the game thread.
template <class Base>
class SimFullScreen : public Base, public std::enable_shared_from_this<SimFullScreen<Base>> {
 public:
  SimFullScreen(std::weak_ptr<AdsSimulator> sdk, AdFormat format, uint32_t creative)
      : sdk_(std::move(sdk)), format_(format), creative_(creative) {}

  // A hint for callers: ShowWith checks both conditions again, and the screen can still refuse the
  // show.
  bool CanShowAd() const override { return !used_ && !sdk_.expired(); }

 protected:
  // Spends the ad, builds the show and offers it to the screen. Success and failure are both
  // reported by posted events, since Show returns nothing.
  void ShowWith(std::function<void(const AdReward&)> onEarned) {
    auto sdk = sdk_.lock();
    // Without the simulator there is no application to post to, so this ends with no failure
    // event.
    if (!sdk) return;
    // The posted events and onClosed hold this strong pointer, which keeps the ad alive until they
    // have run even if the caller lets go of it after Show.
    auto self = this->shared_from_this();
    Application& app = sdk->app();
    auto fail = [&](AdError e) {
      app.Post([self, e] { self->OnAdFullScreenContentFailed.Invoke(e); });
    };
    if (used_) return fail(Error(AdErrorCode::AlreadyUsed, "The ad has already been shown."));
    used_ = true;  // shown or failed, an ad is spent
    const AdFormatSimulation& sim = sdk->simulation(format_);
    if (!sim.showError.empty()) return fail(Error(AdErrorCode::ShowFailed, sim.showError));
    FullScreenShow show;
    show.rewarded = format_ == AdFormat::Rewarded;
    show.length = sim.length;
    show.closeAfter = show.rewarded ? 0 : sim.closeAfter;
    show.creative = creative_;
    // Interstitials pass nullptr, which leaves show.onEarned unset.
    if (onEarned) {
      // The application is captured by reference here and in onClosed, so it must outlive the
      // show.
      show.onEarned = [&app, onEarned] {
        AdReward reward{"coins", 1};
        app.Post([onEarned, reward] { onEarned(reward); });
      };
    }
    show.onClosed = [&app, self] {
      app.Post([self] { self->OnAdFullScreenContentClosed.Invoke(); });
    };
    // A refusal comes after used_ was set. Trying again would report AlreadyUsed, so the caller
    // has to load another ad.
    if (!sdk->screen().Present(std::move(show)))
      return fail(
          Error(AdErrorCode::AnotherAdShowing, "Another full-screen ad is already showing."));
    app.Post([self] { self->OnAdFullScreenContentOpened.Invoke(); });
  }

 private:
  std::weak_ptr<AdsSimulator> sdk_;
  AdFormat format_;
  uint32_t creative_;
  bool used_ = false;
};

class SimInterstitial final : public SimFullScreen<InterstitialAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show() override { ShowWith(nullptr); }
};

class SimRewarded final : public SimFullScreen<RewardedAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show(std::function<void(const AdReward&)> onEarned) override {
    // An empty callback still plays the video; the reward goes nowhere.
    ShowWith(onEarned ? std::move(onEarned) : [](const AdReward&) {});
  }
};

// Shared by the two full-screen formats. Counting, drawing and numbering happen before the delay,
// so the random sequence follows the order of requests and not the order of answers. The callback
// gets either an ad or an error, with the other pointer null. It is called even if the simulator
// has gone by then, but the ad it receives cannot be shown.
template <class Ad, class Callback>
void Load(AdsSimulator& sdk, AdFormat f, const std::string& unitId, Callback done) {
  sdk.CountRequest(f);
  std::optional<AdError> err = sdk.DrawLoadOutcome(f, unitId);
  uint32_t creative = sdk.NextCreative();
  std::weak_ptr<AdsSimulator> weak = sdk.weak_from_this();
  sdk.app().PostAfter(sdk.simulation(f).loadDelay, [weak, f, err, creative, done] {
    if (!done) return;
    // The error lives in this lambda, so the pointer is valid during the callback only. Copy the
    // error to keep it.
    if (err) return done(nullptr, &*err);
    done(std::make_shared<Ad>(weak, f, creative), nullptr);
  });
}

}  // namespace

AdsSimulator::AdsSimulator(Application& app, AdsSettings settings, uint64_t seed)
    : app_(app), settings_(std::move(settings)), rng_(seed) {}

std::shared_ptr<AdsSimulator> AdsSimulator::Register(Application& app) {
  return Register(app, LoadAdsSettings(AdsSettingsPath(app.dataDir())));
}

std::shared_ptr<AdsSimulator> AdsSimulator::Register(Application& app, AdsSettings settings) {
  const AppConfig& cfg = app.config();
  // A seeded configuration gives the same ads seed on each run. Otherwise two 32-bit random values
  // fill the upper and lower halves.
  uint64_t seed = cfg.seeded ? cfg.seed ^ 0xad5ad5ad5ULL
                             : (uint64_t{std::random_device{}()} << 32 | std::random_device{}());
  auto sim = std::make_shared<AdsSimulator>(app, std::move(settings), seed);
  // Both registrations own the simulator. The settings one is an aliasing shared_ptr: it points at
  // settings_ but keeps the whole simulator alive.
  app.SetService<AdsSdk>(sim);
  // The settings service shares the simulator's copy, so both read one truth.
  app.SetService<AdsSettings>(std::shared_ptr<AdsSettings>(sim, &sim->settings_));
  return sim;
}

AdsScreen& AdsSimulator::screen() const {
  return app_.System<AdsScreen>();
}

// Returns a reference into the live settings, so later edits show through it.
const AdFormatSimulation& AdsSimulator::simulation(AdFormat f) const {
  switch (f) {
    case AdFormat::Banner:
      return settings_.banner;
    case AdFormat::Interstitial:
      return settings_.interstitial;
    case AdFormat::Rewarded:
      break;
  }
  return settings_.rewarded;
}

// The checks run from setup mistakes to chance, and the first that applies wins: a missing
// application id hides a configured loadError, which in turn hides a missed fill. The fill test is
// strict: with a fillRate of 0.25 a draw of 0.2 fills and a draw of exactly 0.25 does not.
std::optional<AdError> AdsSimulator::DrawLoadOutcome(AdFormat f, const std::string& adUnitId) {
  const AdFormatSimulation& sim = simulation(f);
  // Drawn every time, so changing the errors leaves the fill sequence alone.
  bool filled = rng_.Value() < sim.fillRate;
  if (settings_.appId.empty())
    return Error(AdErrorCode::InvalidRequest, "The ads SDK has no application id.");
  if (adUnitId.empty()) return Error(AdErrorCode::InvalidRequest, "Invalid ad unit id.");
  if (!sim.loadError.empty()) return Error(AdErrorCode::NetworkError, sim.loadError);
  if (!filled) return Error(AdErrorCode::NoFill, "No fill.");
  return std::nullopt;
}

// The status is decided now and delivered after initDelay. If the simulator is destroyed first,
// done is not called. Loads do not look at initialized_, so they work without waiting for this.
void AdsSimulator::Initialize(std::function<void(const AdsInitStatus&)> done) {
  AdsInitStatus status;
  if (settings_.appId.empty()) {
    status = {false, "no application id in the ads settings"};
    Log::Error("ads SDK: no application id in the ads settings; ads will not load");
  }
  std::weak_ptr<AdsSimulator> weak = weak_from_this();
  app_.PostAfter(settings_.initDelay, [weak, status, done] {
    auto self = weak.lock();
    if (!self) return;
    self->initialized_ = status.ok;
    if (done) done(status);
  });
}

std::shared_ptr<BannerView> AdsSimulator::CreateBanner(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) {
  return std::make_shared<SimBanner>(weak_from_this(), adUnitId, size, position);
}

void AdsSimulator::LoadInterstitial(const std::string& adUnitId, const AdRequest&,
                                    InterstitialLoadCallback done) {
  Load<SimInterstitial>(*this, AdFormat::Interstitial, adUnitId, std::move(done));
}

void AdsSimulator::LoadRewarded(const std::string& adUnitId, const AdRequest&,
                                RewardedLoadCallback done) {
  Load<SimRewarded>(*this, AdFormat::Rewarded, adUnitId, std::move(done));
}

}  // namespace isl
