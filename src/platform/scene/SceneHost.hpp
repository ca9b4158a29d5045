// What the scenes need of whatever runs them (the Application): the frame
// clock, every loaded scene (a node that changes scenes re-homes its
// behaviours), the persistent scene, whether the run is quitting, and state
// kept for the whole run (the single instances). The scene module names the
// Application only to hand it back to game code through Component::app().
#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/time/Clock.hpp"

namespace isl {

class Application;
class Scene;
class SceneNode;

class SceneHost : public Clock {
 public:
  virtual Application& application() = 0;
  /// The active scene first, then the persistent one.
  virtual std::vector<Scene*> LoadedScenes() const = 0;
  virtual Scene& activeScene() = 0;
  /// Moves the node's root (with its subtree) into the persistent scene.
  virtual void DontDestroyOnLoad(SceneNode& node) = 0;
  virtual bool quitRequested() const = 0;

  /// One S for the life of this host, made on first use (game thread only).
  template <class S>
  S& RunState() {
    std::shared_ptr<void>& slot = runState_[std::type_index(typeid(S))];
    if (!slot) slot = std::make_shared<S>();
    return *static_cast<S*>(slot.get());
  }

 protected:
  ~SceneHost() = default;

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> runState_;
};

}  // namespace isl
