// A test application with our ads SDK registered on short delays, and helpers
// to boot an AdManager the way the startup scene does.
#pragma once

#include <memory>

#include "ads/AdManager.hpp"
#include "content/AdsPrefab.hpp"
#include "platform/services/AdsScreen.hpp"
#include "platform/services/AdsSimulator.hpp"
#include "support/TestApp.hpp"

namespace isl::test {

inline AdsSettings FastAdsSettings() {
  AdsSettings s;
  s.initDelay = 0.1f;
  s.banner.loadDelay = 0.2f;
  s.interstitial.loadDelay = 0.5f;
  s.interstitial.length = 1.0f;
  s.interstitial.closeAfter = 0.5f;
  s.rewarded.loadDelay = 0.5f;
  s.rewarded.length = 2.0f;
  return s;
}

class AdsFixture : public AppFixture {
 protected:
  AdsFixture() { sim = AdsSimulator::Register(*app, FastAdsSettings()); }

  /// Loads a scene holding an AdManager built as the startup scene builds it.
  AdManager& Boot() {
    LoadScene([](Scene& s) { content::BuildAdManager(s); });
    AdManager* m = app->FindObjectOfType<AdManager>();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  /// Steps frames for this many seconds.
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
  int Loads(AdFormat f) const { return sim->loadRequests(f); }
  AdsScreen& screen() const { return sim->screen(); }

  std::shared_ptr<AdsSimulator> sim;
};

}  // namespace isl::test
