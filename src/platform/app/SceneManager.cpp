/*
 * Turns load requests into a scene switch at the end of a frame. LoadScene records only an index
 * and LoadSceneAsync only an operation; ProcessEndOfFrame later builds the scene and hands it to
 * the application. A plain load builds everything in one call, while an asynchronous one runs the
 * builder in one call and then one stage in each following call. A build that throws does not
 * reach the switch.
 */
#include "platform/app/SceneManager.hpp"

#include <algorithm>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"

namespace isl {

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
  // Registering an index again replaces its entry. Names are not checked, so of two entries
  // sharing a name IndexOf finds the one registered earlier.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.index == buildIndex; }),
                 entries_.end());
  entries_.push_back({buildIndex, std::move(name), std::move(builder)});
}

bool SceneManager::HasScene(const std::string& name) const {
  return IndexOf(name) >= 0;
}
bool SceneManager::HasScene(int buildIndex) const {
  return Get(buildIndex) != nullptr;
}

int SceneManager::IndexOf(const std::string& name) const {
  for (auto& e : entries_)
    if (e.name == name) return e.index;
  return -1;
}

// The pointer leads into entries_, so it holds only until the next Register.
const SceneManager::Entry* SceneManager::Get(int index) const {
  for (auto& e : entries_)
    if (e.index == index) return &e;
  return nullptr;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (!Get(buildIndex)) {
    Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  // A second request before the frame ends overwrites this one: the last load wins.
  pendingIndex_ = buildIndex;
  return true;
}

bool SceneManager::LoadScene(const std::string& name) {
  int i = IndexOf(name);
  if (i < 0) {
    Log::Error("LoadScene: no scene named '" + name + "'");
    return false;
  }
  return LoadScene(i);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncLoad>();
  const Entry* e = Get(buildIndex);
  if (!e) {
    Log::Error("LoadSceneAsync: no scene with build index " + std::to_string(buildIndex));
    return nullptr;
  }
  async_ = std::make_unique<Async>();
  async_->index = buildIndex;
  async_->op = op;
  // Caller and manager share this object: the caller reads progress from it and may clear
  // allowSceneActivation to hold the switch back.
  return op;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  int i = IndexOf(name);
  if (i < 0) {
    Log::Error("LoadSceneAsync: no scene named '" + name + "'");
    return nullptr;
  }
  return LoadSceneAsync(i);
}

namespace {
// Runs one build step; a step that throws (anything) logs one error.
template <class F>
bool TryBuild(const std::string& name, F&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& ex) {
    Log::Error("building scene '" + name + "' failed: " + ex.what() + "; the previous scene stays");
  } catch (...) {
    Log::Error("building scene '" + name + "' failed: unknown exception; the previous scene stays");
  }
  return false;
}
}  // namespace

// With allStages false, the stages the builder queued stay in the scene for ProcessEndOfFrame to
// run one by one.
std::unique_ptr<Scene> SceneManager::Build(const Entry& e, bool allStages) {
  // Built beside the running scene: nothing in it wakes before activation.
  auto scene = std::make_unique<Scene>(app_, e.name, e.index);
  bool ok = TryBuild(e.name, [&] {
    e.builder(*scene);
    if (allStages) {
      auto& st = scene->buildStages();
      for (size_t i = 0; i < st.size(); ++i) st[i](*scene);
      st.clear();
    }
  });
  if (!ok) return nullptr;
  return scene;
}

void SceneManager::Switch(std::unique_ptr<Scene> next) {
  // The old scene goes first so the new one starts from clean systems.
  app_.ReplaceActiveScene(std::make_unique<Scene>(app_, "Loading", -1));
  app_.ReplaceActiveScene(std::move(next));
}

void SceneManager::LoadSceneNow(int buildIndex) {
  const Entry* e = Get(buildIndex);
  if (!e) {
    Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
    return;
  }
  if (auto next = Build(*e, true)) Switch(std::move(next));
}

void SceneManager::ProcessEndOfFrame() {
  if (pendingIndex_) {
    int idx = *pendingIndex_;
    // Cleared before building, so a load requested by the builder or during the switch stays
    // pending for the next call.
    pendingIndex_.reset();
    async_.reset();  // a plain load wins over an asynchronous one in flight
    // Get cannot return null here: LoadScene checked the index, and Register removes an entry only
    // to add one with the same index.
    if (auto next = Build(*Get(idx), true)) Switch(std::move(next));
    return;
  }
  if (!async_) return;
  Async& a = *async_;
  const Entry* e = Get(a.index);
  bool ok = true;
  if (!a.scene) {
    a.scene = Build(*e, false);
    ok = a.scene != nullptr;
  } else if (a.stagesDone < a.scene->buildStages().size()) {
    auto& st = a.scene->buildStages();
    ok = TryBuild(e->name, [&] { st[a.stagesDone](*a.scene); });
    ++a.stagesDone;
  }
  if (!ok) {
    // The load ends without switching; whoever waits on it sees it failed.
    a.op->failed = true;
    a.op->isDone = true;
    async_.reset();
    return;
  }
  // The builder counts as one step beside the stages. With 3 stages total is 4, and progress goes
  // 1/5, 2/5, 3/5; the fourth step switches in the same call, or reports 4/5 while activation is
  // held back. The 0.9 cap takes effect from 9 stages on, where 10/11 would exceed it.
  size_t total = a.scene->buildStages().size() + 1;
  size_t done = a.stagesDone + 1;
  if (done < total || !a.op->allowSceneActivation) {
    // Never 1 before the switch.
    a.op->progress = std::min(0.9f, static_cast<float>(done) / static_cast<float>(total + 1));
    return;
  }
  // Both are taken out of async_ before the reset destroys it. Resetting before the switch also
  // keeps an asynchronous load requested during activation from being wiped.
  auto op = a.op;
  auto scene = std::move(a.scene);
  scene->buildStages().clear();
  async_.reset();
  app_.ReplaceActiveScene(std::move(scene));
  op->progress = 1.0f;
  op->isDone = true;
}

}  // namespace isl
