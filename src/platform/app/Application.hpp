// The application: time, the random stream, the preference store, scenes,
// runtime systems and outside services; and the frame loop in the order
// written down in docs/frame-order.md. Input, rendering, UI and the rest
// are runtime systems of their own modules, which build on this one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/app/FrameProfile.hpp"
#include "platform/app/RuntimeSystem.hpp"
#include "platform/app/SceneManager.hpp"
#include "platform/core/Random.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/time/Time.hpp"

namespace isl {

class PreferenceStore;
class TouchControls;

struct AppConfig {
  bool headless = true;
  /// Where the stores live; empty: $XDG_DATA_HOME/islandfall or ~/.local/share/islandfall.
  std::string dataDir;
  uint64_t seed = 0;
  bool seeded = false;
  /// Frame time of the headless driver, seconds.
  float fixedFrameTime = 1.0f / 60.0f;
  bool autoplay = false;
};

/// The default data folder for this user.
std::string DefaultDataDir();

class Application final : public SceneHost {
 public:
  explicit Application(AppConfig config = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const AppConfig& config() const { return config_; }
  const std::string& dataDir() const { return dataDir_; }
  Time& time() { return time_; }
  const Time& time() const override { return time_; }
  Random& random() { return random_; }
  /// Reseeds the stream for a new match: a seed replays every match of a run.
  void BeginMatchRandom();
  /// The touch controls: the input module's system, found or made like any
  /// other. A template only so that the caller, not this module, needs
  /// platform/input/TouchControls.hpp.
  template <class Controls = TouchControls>
  Controls& input() {
    static_assert(
        requires { sizeof(Controls); },
        "app().input() needs #include \"platform/input/TouchControls.hpp\"");
    return System<Controls>();
  }
  SceneManager& scenes() { return scenes_; }
  /// The profile's key-value store, opened on first use.
  PreferenceStore& prefs();

  Application& application() override { return *this; }
  Scene& activeScene() override { return *active_; }
  /// Holds the nodes marked to survive scene loads.
  Scene& persistentScene() { return *persistent_; }
  std::vector<Scene*> LoadedScenes() const override;

  // Lookups over every loaded scene (active scene first).
  SceneNode* Find(std::string_view nameOrPath) const;
  SceneNode* FindWithTag(std::string_view tag) const;
  std::vector<SceneNode*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Scene* s : LoadedScenes())
      if (T* t = s->FindObjectOfType<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Scene* s : LoadedScenes())
      for (T* t : s->FindObjectsOfType<T>(includeInactive)) out.push_back(t);
    return out;
  }

  void Destroy(Object& obj, float delay = 0) { active_->Destroy(obj, delay); }
  SceneNode& Instantiate(const SceneNode& original, SceneNode* parent = nullptr);
  /// Moves the node's root (with its subtree) into the persistent scene.
  void DontDestroyOnLoad(SceneNode& node) override;

  // Runtime systems, created on first request (scene builders and start-up
  // code ask for the ones they use). A system created while the systems'
  // hooks are being walked joins the walks once that walk ends, so no
  // system runs twice or is skipped in one hook.
  template <class T>
  T& System() {
    if (T* t = FindSystem<T>()) return *t;
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    AddSystem(std::move(sys));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    for (auto& s : pendingSystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  void AddSystem(std::unique_ptr<RuntimeSystem> sys);

  // Outside services (cloud save, sign-in, ads, content caches). A service
  // set as its implementation type is also found by any public base class:
  // SetService(std::make_shared<EmbeddedCloudSave>(..)) answers
  // GetService<ICloudSave>(). Setting a type again replaces it; setting a
  // null pointer removes it.
  template <class T>
  void SetService(std::shared_ptr<T> s) {
    std::lock_guard l(servicesMu_);
    std::type_index key(typeid(T));
    std::erase_if(services_, [&](const ServiceEntry& e) { return e.type == key; });
    if (s)
      services_.push_back(
          {key, std::static_pointer_cast<void>(s), [](void* p) { throw static_cast<T*>(p); }});
    serviceAliases_.clear();
  }
  /// The service set as T, else the first one set (in order) that is a T.
  template <class T>
  T* GetService() const {
    std::lock_guard l(servicesMu_);
    std::type_index key(typeid(T));
    for (auto& e : services_)
      if (e.type == key) return static_cast<T*>(e.ptr.get());
    if (auto it = serviceAliases_.find(key); it != serviceAliases_.end())
      return static_cast<T*>(it->second);
    // Throwing the stored pointer and catching T* is the language's own
    // upcast through a type known only at run time; done once per type.
    for (auto& e : services_) {
      try {
        e.raise(e.ptr.get());
      } catch (T* found) {
        serviceAliases_[key] = found;
        return found;
      } catch (...) {
      }
    }
    return nullptr;
  }

  /// Runs fn on the game thread at the start of the next frame (thread-safe).
  void Post(std::function<void()> fn);
  /// Runs fn on the game thread once this many unscaled seconds have passed.
  void PostAfter(float seconds, std::function<void()> fn);

  /// One frame of `unscaledDt` seconds.
  void Step(float unscaledDt);
  /// Runs `frames` frames at the fixed frame time (or until Quit); returns frames run.
  int RunHeadless(int frames);
  void Quit() { quit_ = true; }
  bool quitRequested() const override { return quit_; }

  bool inEndOfFrame() const override { return inEndOfFrame_; }
  /// Whether this frame is drawn (a window or a screenshot).
  bool drawing() const { return drawing_; }
  void set_drawing(bool d) { drawing_ = d; }
  /// Requested frame rate; -1 for as fast as the platform allows.
  int targetFrameRate() const { return targetFrameRate_; }
  /// Adds each frame's split into `profile` (not owned) until set to nullptr.
  void set_profile(FrameProfile* profile) { profile_ = profile; }
  void set_targetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Used by SceneManager.
  void ReplaceActiveScene(std::unique_ptr<Scene> next);

 private:
  void RunPosted();
  template <class F>
  void ForSystems(const char* hook, F&& f, bool profiled = true);
  void JoinPendingSystems();

  AppConfig config_;
  std::string dataDir_;
  Time time_;
  Random random_;
  uint64_t matchCount_ = 0;
  SceneManager scenes_;
  std::vector<std::unique_ptr<RuntimeSystem>> systems_;
  std::vector<std::unique_ptr<RuntimeSystem>> pendingSystems_;
  int systemWalks_ = 0;  // hooks being walked right now
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<PreferenceStore> prefs_;
  struct ServiceEntry {
    std::type_index type;
    std::shared_ptr<void> ptr;
    void (*raise)(void*);  // throws the pointer as its own type
  };
  std::vector<ServiceEntry> services_;
  mutable std::unordered_map<std::type_index, void*> serviceAliases_;
  mutable std::mutex servicesMu_;
  std::mutex postMu_;
  struct Posted {
    double due;
    std::function<void()> fn;
  };
  std::vector<Posted> posted_;
  bool quit_ = false;
  bool inEndOfFrame_ = false;
  bool drawing_ = false;
  int targetFrameRate_ = -1;
  FrameProfile* profile_ = nullptr;
};

}  // namespace isl
