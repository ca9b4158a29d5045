// Singleton<T>: the single-instance base of a behaviour T (T derives from
// Singleton<T>). Instance() returns the first T of the loaded scenes, or makes
// one on a new node that survives scene loads. Once any T has been destroyed,
// or the application has been asked to quit, every later read returns nothing
// with a warning, also in later scenes: a late caller during teardown must not
// bring a fresh instance back to life.
//
// The shared state lives with the scenes' host (the Application, one per game
// run), so it behaves as a process-wide static would while separate runs stay
// separate.
#pragma once

#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/core/Log.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneHost.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

/// The readable, namespace-qualified name of a type ("isl::Zone").
std::string TypeFullName(const std::type_info& type);

template <class T>
class Singleton : public Behaviour {
 public:
  /// The single T, or nullptr (with a warning) once a T has been destroyed or
  /// the application is quitting.
  static T* Instance(SceneHost& host) {
    State& s = host.RunState<State>();
    if (host.quitRequested()) s.shuttingDown = true;
    if (s.shuttingDown) {
      Log::Warning("[Singleton] Instance '" + TypeFullName(typeid(T)) +
                   "' already destroyed. Returning null.");
      return nullptr;
    }
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.instance) {
      T* found = nullptr;
      for (Scene* scene : host.LoadedScenes())
        if (!found) found = scene->FindObjectOfType<T>();
      if (!found) {
        SceneNode& node = host.activeScene().CreateNode(TypeFullName(typeid(T)) + " (Singleton)");
        found = &node.AddComponent<T>();
        host.DontDestroyOnLoad(node);
      }
      s.instance = found;
    }
    return s.instance.get();
  }

  void OnDestroy() override { scene().host().template RunState<State>().shuttingDown = true; }

 private:
  /// Shared per T for the life of the application.
  struct State {
    bool shuttingDown = false;
    std::mutex lock;
    Ref<T> instance;
  };
};

}  // namespace isl
