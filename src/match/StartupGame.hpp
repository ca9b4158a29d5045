// The startup scene's sequence: play the intro movie full screen (the game
// paused meanwhile), show the loading object, then load the lobby (build
// index 1). Leaving a match comes back here, so the intro plays again.
#pragma once

#include "platform/app/TraceSource.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/time/TimedRoutine.hpp"

namespace isl {

class SceneNode;

class StartupGame : public Behaviour, public TraceSource {
 public:
  ISL_CLONEABLE(StartupGame)
  void RemapRefs(const CloneMap& m) override { m.Remap(obj); }

  /// Shown once the movie has played, while the lobby loads.
  Ref<SceneNode> obj;

  void Start() override;
  void Update() override {}
  /// The match phase of the startup scene: "intro".
  void WriteTrace(nlohmann::json& line) const override { line["match"]["phase"] = "intro"; }

 private:
  TimedRoutine Sequence();
};

}  // namespace isl
