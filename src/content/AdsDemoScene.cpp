/*
 * Builds a scene with a camera, an ad manager and a small behaviour that waits for an ad. Both
 * scenes share one builder and differ only in the rewarded flag, which decides which kind of ad
 * the behaviour polls for.
 */
#include "content/AdsDemoScene.hpp"

#include "ads/AdManager.hpp"
#include "content/AdsPrefab.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

namespace {

/// Shows one ad through the manager once it is ready.
class AdsDemo : public Behaviour {
 public:
  ISL_CLONEABLE(AdsDemo)
  bool rewarded = false;

  // Asks anew each frame, since the manager may be absent or its ad still loading; shown_ ends the
  // polling after one ad.
  void Update() override {
    if (shown_) return;
    AdManager* m = app().FindObjectOfType<AdManager>();
    if (!m) return;
    if (!rewarded && m->interstitialView && m->interstitialView->CanShowAd()) {
      m->ShowAdmobInterstitial();
      shown_ = true;
    } else if (rewarded && m->rewardBasedVideoAd && m->rewardBasedVideoAd->CanShowAd()) {
      // The callback captures nothing, so it stays valid even if this behaviour is gone when the
      // reward arrives.
      m->ShowAdmobRewardVideo([](const AdReward& r) {
        Log::Message("ads demo: earned " + std::to_string(static_cast<int>(r.amount)) + " " +
                     r.type);
      });
      shown_ = true;
    }
  }

 private:
  bool shown_ = false;
};

void BuildDemo(Scene& scene, bool rewarded) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2, -10});
  BuildAdManager(scene);
  // The flag is set right after the component is added, before its first Update reads it.
  scene.CreateNode("AdsDemo").AddComponent<AdsDemo>().rewarded = rewarded;
}

}  // namespace

void RegisterAdsDemoScenes(Application& app) {
  app.scenes().Register(12, "ads-demo", [](Scene& s) { BuildDemo(s, false); });
  app.scenes().Register(13, "ads-demo-reward", [](Scene& s) { BuildDemo(s, true); });
}

}  // namespace isl::content
