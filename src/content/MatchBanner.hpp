// Keeps the ad banner off the match: along the bottom edge it would cover the
// movement stick and the buttons there. It comes back when the match ends.
#pragma once

#include "ads/AdManager.hpp"
#include "platform/app/Application.hpp"
#include "platform/scene/Behaviour.hpp"

namespace isl::content {

class MatchBanner : public Behaviour {
 public:
  ISL_CLONEABLE(MatchBanner)

  void Start() override {
    if (AdManager* ads = app().FindObjectOfType<AdManager>()) ads->HideAdmobBanner();
  }
  void OnDestroy() override {
    if (AdManager* ads = app().FindObjectOfType<AdManager>()) ads->ShowAdmobBanner();
  }
};

}  // namespace isl::content
