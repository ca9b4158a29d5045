// Our ads SDK: a stand-in with the shape of a mobile ads SDK. Loads answer
// after the configured delay with an ad, "no fill" (by the fill rate) or the
// configured error; shows go to the AdsScreen. Everything the settings give
// can be changed while it runs (tests, the demo scene), and takes effect for
// the next request.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Random.hpp"
#include "platform/services/AdsSdk.hpp"
#include "platform/services/AdsSettings.hpp"

namespace isl {

class Application;
class AdsScreen;

enum class AdFormat { Banner, Interstitial, Rewarded };

class AdsSimulator : public AdsSdk, public std::enable_shared_from_this<AdsSimulator> {
 public:
  /// `seed` drives the fill draws, so a seeded run replays them.
  AdsSimulator(Application& app, AdsSettings settings, uint64_t seed);

  /// Loads the settings file of the data folder and registers a simulator as
  /// the application's `AdsSdk` (and the settings as `AdsSettings`).
  static std::shared_ptr<AdsSimulator> Register(Application& app);
  /// Registers this configured instance instead (tests).
  static std::shared_ptr<AdsSimulator> Register(Application& app, AdsSettings settings);

  AdsSettings& settings() { return settings_; }
  const AdsSettings& settings() const { return settings_; }
  bool initialized() const { return initialized_; }
  /// Load requests received so far, per format.
  int loadRequests(AdFormat f) const { return requests_[static_cast<int>(f)]; }
  AdsScreen& screen() const;

  void Initialize(std::function<void(const AdsInitStatus&)> done) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                           AdPosition position) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                        InterstitialLoadCallback done) override;
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                    RewardedLoadCallback done) override;

  // Used by the ad objects.
  Application& app() const { return app_; }
  /// How a load of this format ends: no value for an ad, else the error.
  std::optional<AdError> DrawLoadOutcome(AdFormat f, const std::string& adUnitId);
  const AdFormatSimulation& simulation(AdFormat f) const;
  uint32_t NextCreative() { return nextCreative_++; }
  void CountRequest(AdFormat f) { ++requests_[static_cast<int>(f)]; }

 private:
  Application& app_;
  AdsSettings settings_;
  Random rng_;
  bool initialized_ = false;
  int requests_[3] = {0, 0, 0};
  uint32_t nextCreative_ = 0;
};

}  // namespace isl
