// The one place that talks to the ads SDK: it initialises the SDK once per
// app run, loads a banner, an interstitial and a rewarded video, shows the
// interstitial when a match ends and the rewarded video when the lobby asks,
// and loads the next ones. One instance lives across scene loads; further
// instances that scenes bring along destroy their own object. Outcomes are
// written to the log as plain text lines.
//
// Callers find the manager with FindObjectOfType<AdManager>(); the show and
// banner operations are also named operations, for the scene to bind.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/AdFailedToLoadEventArgs.hpp"
#include "platform/app/RuntimeSystem.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/services/AdsSdk.hpp"

namespace isl {

class AdManager : public Behaviour {
 public:
  /// Handed the reward once, if the viewer watched the video to the end. It is
  /// called on the game thread; a receiver that may be destroyed before then
  /// must test its own Ref.
  using RewardReceiver = std::function<void(const AdReward&)>;

  /// What every AdManager of one app run shares (one Application is one run).
  struct Shared : RuntimeSystem {
    explicit Shared(Application&) {}
    std::shared_ptr<BannerView> bannerView;
    bool firstTime = true;
    Ref<AdManager> admanagerInstance;
  };
  static Shared& shared(Application& app);

  /// The ids default to the built-in ads settings; the scene may set others.
  AdManager();
  /// A copy keeps the ids, not the loaded ads.
  AdManager(const AdManager& o);
  ISL_CLONEABLE(AdManager)

  std::shared_ptr<InterstitialAd> interstitialView;
  std::shared_ptr<RewardedAd> rewardBasedVideoAd;

  void SetIDs(std::string appId, std::string bannerId, std::string interstitialId,
              std::string rewardVideoId);
  const std::string& AppID() const { return appID; }
  const std::string& BannerID() const { return bannerID; }
  const std::string& InterstitialID() const { return interstitialID; }
  const std::string& RewardVideoID() const { return rewardVideoID; }

  /// The start-up sequence.
  void Awake() override;

  void RequestBanner();
  void ShowAdmobBanner();
  void HideAdmobBanner();
  void RequestInterstitial();
  void ShowAdmobInterstitial();
  void RequestRewardBasedVideo();
  void SetupRewardCallbacks();
  void ShowAdmobRewardVideo(RewardReceiver onRewardEarned = {});

  void HandleRewardBasedVideoFailedToLoad(const AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded(const AdReward& reward, const RewardReceiver& receiver);

 private:
  AdsSdk* Sdk();

  std::string appID;
  std::string bannerID;
  std::string interstitialID;
  std::string rewardVideoID;
  std::weak_ptr<RewardedAd> subscribedVideo_;  // the video whose events we hear
  bool warnedNoSdk_ = false;
};

}  // namespace isl
