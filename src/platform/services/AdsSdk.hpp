// The mobile ads SDK as the game uses it: initialise, a banner, interstitial
// and rewarded-video ads. The game talks only to these interfaces; the
// Application holds the implementation as the service `AdsSdk` (ours is
// AdsSimulator). Every callback and event is delivered on the game thread, in
// the frame phase where posted service results run, never from inside the
// call that caused it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Event.hpp"

namespace isl {

enum class AdErrorCode {
  Internal = 0,
  InvalidRequest = 1,  // bad or empty ad unit id, SDK without an application id
  NetworkError = 2,
  NoFill = 3,       // the network had no ad for this request
  AlreadyUsed = 4,  // a full-screen ad can be shown once
  AnotherAdShowing = 5,
  ShowFailed = 6,
};

struct AdError {
  AdErrorCode code = AdErrorCode::Internal;
  std::string message;
  const std::string& GetMessage() const { return message; }
};

/// Targeting for one load; the game sends a fresh, empty one each time.
struct AdRequest {
  std::vector<std::string> keywords;
};

/// Banner size in density-independent pixels.
struct AdSize {
  int width = 320, height = 50;
  static constexpr AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

struct AdReward {
  std::string type;
  double amount = 0;
};

struct AdsInitStatus {
  bool ok = true;
  std::string message;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  /// Loads (or refreshes) the creative; a loaded banner is visible unless hidden.
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  /// Removes the banner for good; later calls do nothing.
  virtual void Destroy() = 0;
  Event<> OnBannerAdLoaded{"ad event listener"};
  Event<const AdError&> OnBannerAdLoadFailed{"ad event listener"};
};

/// Shared by interstitials and rewarded videos: each ad shows at most once.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool CanShowAd() const = 0;
  Event<> OnAdFullScreenContentOpened{"ad event listener"};
  Event<> OnAdFullScreenContentClosed{"ad event listener"};
  Event<const AdError&> OnAdFullScreenContentFailed{"ad event listener"};
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  /// `onEarned` is called once if the viewer watches to the end, before the
  /// closed event; closing early earns nothing.
  virtual void Show(std::function<void(const AdReward&)> onEarned) = 0;
};

/// Exactly one of `ad` and `error` is set.
using InterstitialLoadCallback =
    std::function<void(std::shared_ptr<InterstitialAd> ad, const AdError* error)>;
using RewardedLoadCallback =
    std::function<void(std::shared_ptr<RewardedAd> ad, const AdError* error)>;

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  /// Starts the SDK with the application id of its own configuration. Loads
  /// may be asked for before it completes.
  virtual void Initialize(std::function<void(const AdsInitStatus&)> done) = 0;
  virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                InterstitialLoadCallback done) = 0;
  virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                            RewardedLoadCallback done) = 0;
};

}  // namespace isl
