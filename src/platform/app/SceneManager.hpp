// Scenes are built in code by builder functions registered with a build index
// and a name. A load replaces the active scene at the end of the frame; an
// asynchronous load builds one stage per frame and reports its progress.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace isl {

class Application;
class Scene;

using SceneBuilder = std::function<void(Scene&)>;

struct AsyncLoad {
  /// 0 to 1; 1 once the new scene is active.
  float progress = 0;
  bool isDone = false;
  /// While false the load stops short of switching (progress stays below 1).
  bool allowSceneActivation = true;
  /// The build failed: the load is done, the previous scene stays.
  bool failed = false;
};

class SceneManager {
 public:
  explicit SceneManager(Application& app) : app_(app) {}

  void Register(int buildIndex, std::string name, SceneBuilder builder);
  int sceneCountInBuildSettings() const { return static_cast<int>(entries_.size()); }
  bool HasScene(const std::string& name) const;
  bool HasScene(int buildIndex) const;
  /// Index for a name, -1 if unknown.
  int IndexOf(const std::string& name) const;

  /// Requests a load at the end of this frame; false (and an error logged) if unknown.
  bool LoadScene(int buildIndex);
  bool LoadScene(const std::string& name);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);

  /// Builds and activates a scene now (for start-up and tests). A build
  /// that throws logs one error and the current scene stays.
  void LoadSceneNow(int buildIndex);
  /// Called by the frame loop after destroyed objects are removed.
  void ProcessEndOfFrame();
  bool loadPending() const { return pendingIndex_.has_value() || async_ != nullptr; }

 private:
  struct Entry {
    int index;
    std::string name;
    SceneBuilder builder;
  };
  const Entry* Get(int index) const;
  /// The built scene, or nullptr (error logged) when its builder threw.
  std::unique_ptr<Scene> Build(const Entry& e, bool allStages);
  void Switch(std::unique_ptr<Scene> next);

  Application& app_;
  std::vector<Entry> entries_;
  std::optional<int> pendingIndex_;
  struct Async {
    int index;
    std::shared_ptr<AsyncLoad> op;
    std::unique_ptr<Scene> scene;
    size_t stagesDone = 0;
  };
  std::unique_ptr<Async> async_;
};

}  // namespace isl
