/*
 * Connects the ads layer to the application in two steps: the SDK service, then a manager node
 * that takes its ids from the settings.
 */
#include "content/AdsPrefab.hpp"

#include "ads/AdManager.hpp"
#include "platform/app/Application.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/services/AdsSettings.hpp"
#include "platform/services/AdsSimulator.hpp"

namespace isl::content {

void RegisterAdsServices(Application& app) {
  // An SDK registered earlier wins, so this must run after any replacement is in place.
  if (app.GetService<AdsSdk>()) return;
  AdsSimulator::Register(app);
}

SceneNode& BuildAdManager(Scene& scene) {
  SceneNode& node = scene.CreateNode("AdManager");
  auto& manager = node.AddComponent<AdManager>();
  // Without settings SetIDs is not called and the manager keeps the ids it was created with.
  if (const AdsSettings* s = scene.app().GetService<AdsSettings>())
    manager.SetIDs(s->appId, s->bannerId, s->interstitialId, s->rewardVideoId);
  return node;
}

}  // namespace isl::content
