/*
 * Requests ads through the SDK and keeps what the load callbacks deliver. Awake settles which
 * instance stays, then starts the SDK and the first requests. The banner lives in the shared
 * state, while each manager holds its own interstitial and rewarded video. Loads finish in
 * callbacks, so the show methods test what has arrived so far. Showing an interstitial or closing
 * a rewarded video requests the next one.
 */
#include "ads/AdManager.hpp"

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/services/AdsSettings.hpp"

namespace isl {

AdManager::Shared& AdManager::shared(Application& app) {
  return app.System<Shared>();
}

AdManager::AdManager() {
  const AdsSettings defaults;
  SetIDs(defaults.appId, defaults.bannerId, defaults.interstitialId, defaults.rewardVideoId);
}

// The loaded ads, the subscription record and the warning flag start afresh in the copy.
AdManager::AdManager(const AdManager& o)
    : Behaviour(o),
      appID(o.appID),
      bannerID(o.bannerID),
      interstitialID(o.interstitialID),
      rewardVideoID(o.rewardVideoID) {}

void AdManager::SetIDs(std::string appId, std::string bannerId, std::string interstitialId,
                       std::string rewardVideoId) {
  appID = std::move(appId);
  bannerID = std::move(bannerId);
  interstitialID = std::move(interstitialId);
  rewardVideoID = std::move(rewardVideoId);
}

// Returns null when no SDK is registered, so callers must test it. The lookup is repeated on each
// call, and the warning is logged once per manager.
AdsSdk* AdManager::Sdk() {
  AdsSdk* sdk = app().GetService<AdsSdk>();
  if (!sdk && !warnedNoSdk_) {
    warnedNoSdk_ = true;
    Log::Warning("AdManager: no ads SDK is registered; ads are off");
  }
  return sdk;
}

void AdManager::Awake() {
  // For buttons and messages of the scene.
  DefineOperation("ShowAdmobBanner", [this] { ShowAdmobBanner(); });
  DefineOperation("HideAdmobBanner", [this] { HideAdmobBanner(); });
  DefineOperation("ShowAdmobInterstitial", [this] { ShowAdmobInterstitial(); });
  DefineOperation("ShowAdmobRewardVideo", [this] { ShowAdmobRewardVideo(); });

  Shared& s = shared(app());
  // The first manager to wake claims the slot; a different one finds it taken, destroys its own
  // node and returns before any request is made.
  if (!s.admanagerInstance) {
    s.admanagerInstance = this;
  } else if (s.admanagerInstance.get() != this) {
    scene().Destroy(node());
    return;
  }
  // The flag belongs to the application, so a manager that claims an emptied slot later skips the
  // SDK start and these first requests.
  if (!s.firstTime) return;
  s.firstTime = false;
  app().DontDestroyOnLoad(node());
  // appID is not passed on: the SDK reads the application id from its own settings.
  if (AdsSdk* sdk = Sdk()) sdk->Initialize([](const AdsInitStatus&) {});
  // At once, without waiting for the initialisation.
  RequestBanner();
  RequestInterstitial();
  RequestRewardBasedVideo();
}

void AdManager::RequestBanner() {
  Shared& s = shared(app());
  // The old banner goes before the SDK is looked up, so without an SDK no banner remains.
  if (s.bannerView) {
    s.bannerView->Destroy();
    s.bannerView.reset();
  }
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  s.bannerView = sdk->CreateBanner(bannerID, AdSize::Banner(), AdPosition::Bottom);
  if (s.bannerView) s.bannerView->LoadAd(AdRequest{});
}

void AdManager::ShowAdmobBanner() {
  if (auto& b = shared(app()).bannerView) b->Show();
}

void AdManager::HideAdmobBanner() {
  if (auto& b = shared(app()).bannerView) b->Hide();
}

void AdManager::RequestInterstitial() {
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  Ref<AdManager> self(this);
  sdk->LoadInterstitial(interstitialID, AdRequest{},
                        [self](std::shared_ptr<InterstitialAd> ad, const AdError* error) {
                          // The load may finish after this manager is gone, hence the Ref test
                          // before any member is touched.
                          if (!self) return;
                          if (error) {
                            Log::Message("Interstitial failed: " + error->GetMessage());
                            return;
                          }
                          // Replaced on success only: a failed load returns above and leaves the
                          // earlier interstitial in place.
                          self->interstitialView = std::move(ad);
                        });
}

void AdManager::ShowAdmobInterstitial() {
  if (interstitialView && interstitialView->CanShowAd()) interstitialView->Show();
  // Requested even when nothing was ready to show, so a call after a failed load also tries again.
  RequestInterstitial();
}

void AdManager::RequestRewardBasedVideo() {
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  Ref<AdManager> self(this);
  sdk->LoadRewarded(
      rewardVideoID, AdRequest{}, [self](std::shared_ptr<RewardedAd> ad, const AdError* error) {
        if (!self) return;
        if (error) {
          self->HandleRewardBasedVideoFailedToLoad(AdFailedToLoadEventArgs::From(*error));
          return;
        }
        self->rewardBasedVideoAd = std::move(ad);
        // Must follow the assignment, because the listeners are attached to the stored video.
        self->SetupRewardCallbacks();
      });
}

void AdManager::SetupRewardCallbacks() {
  if (!rewardBasedVideoAd) return;
  // Once per loaded video, however often this is called.
  if (subscribedVideo_.lock() == rewardBasedVideoAd) return;
  // Held weakly, so this record does not keep a replaced video alive.
  subscribedVideo_ = rewardBasedVideoAd;
  rewardBasedVideoAd->OnAdFullScreenContentOpened.AddListener(
      *this, &AdManager::HandleRewardBasedVideoOpened);
  rewardBasedVideoAd->OnAdFullScreenContentClosed.AddListener(
      *this, &AdManager::HandleRewardBasedVideoClosed);
  // A failed show is reported through the same handler as a failed load.
  rewardBasedVideoAd->OnAdFullScreenContentFailed.AddListener(
      *this, [](AdManager& m, const AdError& error) {
        m.HandleRewardBasedVideoFailedToLoad(AdFailedToLoadEventArgs::From(error));
      });
}

void AdManager::ShowAdmobRewardVideo(RewardReceiver onRewardEarned) {
  if (!rewardBasedVideoAd || !rewardBasedVideoAd->CanShowAd()) {
    Log::Message("Reward not loaded.");
    return;
  }
  Ref<AdManager> self(this);
  // The receiver is moved into the callback and kept there until the reward comes; if the manager
  // is gone by then, it is not called.
  rewardBasedVideoAd->Show([self, receiver = std::move(onRewardEarned)](const AdReward& reward) {
    if (self) self->HandleRewardBasedVideoRewarded(reward, receiver);
  });
}

void AdManager::HandleRewardBasedVideoFailedToLoad(const AdFailedToLoadEventArgs& args) {
  Log::Message("Reward failed: " + args.Message);
}

void AdManager::HandleRewardBasedVideoOpened() {
  Log::Message("Reward opened");
}

void AdManager::HandleRewardBasedVideoClosed() {
  Log::Message("Reward closed");
  // The closed video stays in its field until the new load succeeds.
  RequestRewardBasedVideo();
}

void AdManager::HandleRewardBasedVideoRewarded(const AdReward& reward,
                                               const RewardReceiver& receiver) {
  Log::Message("Reward given!");
  // The receiver is optional: the operation defined in Awake passes none.
  if (receiver) receiver(reward);
}

}  // namespace isl
