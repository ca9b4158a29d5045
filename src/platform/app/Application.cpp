/*
 * Owns the scenes, the systems and the clock, and drives them through one frame at a time. Step
 * fixes the order of a frame: input and posted tasks, fixed steps, updates, animation, late
 * updates, drawing, then destruction and scene switches. Two scenes can be loaded at once, the
 * active one and a persistent one that outlives scene changes. Systems run in ascending order()
 * through ForSystems, which holds back newly added ones until no walk is under way.
 */
#include "platform/app/Application.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <typeinfo>

#include "platform/core/Log.hpp"
#include "platform/storage/PreferenceStore.hpp"

namespace isl {

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/islandfall";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/islandfall";
  return "./islandfall-data";
}

Application::Application(AppConfig config)
    : config_(std::move(config)),
      random_(config_.seeded ? config_.seed : 0x5eedULL),
      scenes_(*this) {
  dataDir_ = config_.dataDir.empty() ? DefaultDataDir() : config_.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) Log::Error("cannot create the data folder '" + dataDir_ + "': " + ec.message());
  if (!config_.seeded)
    random_.Seed(static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}());
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
  persistent_->Activate();
  active_ = std::make_unique<Scene>(*this, "Untitled", -1);
  active_->Activate();
}

Application::~Application() {
  // Scenes first: their components unregister from the systems.
  active_.reset();
  persistent_.reset();
  // One at a time, in order, so a system's destructor can still look up
  // the ones not yet gone (an input source leaving the touch controls).
  for (auto& s : systems_) s.reset();
  systems_.clear();
  // Flushed last, so preferences changed while scenes and systems shut down are written too.
  if (prefs_) prefs_->Flush();
}

void Application::BeginMatchRandom() {
  ++matchCount_;
  // Mixing in the match number varies the seed from match to match; the 64-bit arithmetic simply
  // wraps on overflow.
  random_.Seed(random_.seed() * 0x9e3779b97f4a7c15ULL + matchCount_);
}

PreferenceStore& Application::prefs() {
  // The store is created on first use, after the constructor has settled dataDir_.
  if (!prefs_) prefs_ = std::make_unique<PreferenceStore>(dataDir_ + "/prefs.sqlite");
  return *prefs_;
}

std::vector<Scene*> Application::LoadedScenes() const {
  std::vector<Scene*> v;
  if (active_) v.push_back(active_.get());
  if (persistent_) v.push_back(persistent_.get());
  return v;
}

SceneNode* Application::Find(std::string_view nameOrPath) const {
  for (Scene* s : LoadedScenes())
    if (SceneNode* n = s->Find(nameOrPath)) return n;
  return nullptr;
}

SceneNode* Application::FindWithTag(std::string_view tag) const {
  for (Scene* s : LoadedScenes())
    if (SceneNode* n = s->FindWithTag(tag)) return n;
  return nullptr;
}

std::vector<SceneNode*> Application::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneNode*> out;
  for (Scene* s : LoadedScenes())
    for (SceneNode* n : s->FindAllWithTag(tag)) out.push_back(n);
  return out;
}

// The copy lands in the parent's scene, or in the active scene when there is no parent, even if
// the original is in the persistent one.
SceneNode& Application::Instantiate(const SceneNode& original, SceneNode* parent) {
  Scene& target = parent ? parent->scene() : *active_;
  return target.Instantiate(original, parent);
}

void Application::DontDestroyOnLoad(SceneNode& node) {
  if (&node.scene() == persistent_.get()) return;
  // Only whole roots move; a child is lifted out first, keeping its pose.
  if (node.parent()) node.SetParent(nullptr, true);
  // Ownership passes from the old scene to the persistent one, so the node is no longer destroyed
  // along with its old scene.
  auto owned = node.scene().ReleaseRoot(node);
  if (owned) persistent_->Adopt(std::move(owned));
}

void Application::AddSystem(std::unique_ptr<RuntimeSystem> sys) {
  pendingSystems_.push_back(std::move(sys));
  // During a walk, adding to systems_ could reallocate the vector under the loop, so the system
  // waits for the outermost walk to end.
  if (systemWalks_ == 0) JoinPendingSystems();
}

void Application::JoinPendingSystems() {
  if (pendingSystems_.empty()) return;
  for (auto& s : pendingSystems_) systems_.push_back(std::move(s));
  pendingSystems_.clear();
  // Stable sorting keeps systems of equal order in the sequence they were added: a second system
  // of order 10 goes after the first.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](auto& a, auto& b) { return a->order() < b->order(); });
}

void Application::Post(std::function<void()> fn) {
  PostAfter(0, std::move(fn));
}

// Delays count in unscaled time, and a negative one is treated as zero.
void Application::PostAfter(float seconds, std::function<void()> fn) {
  std::lock_guard l(postMu_);
  posted_.push_back({time_.unscaledTime() + std::max(0.0f, seconds), std::move(fn)});
}

// Due tasks are moved out under the lock and run after it is released, so a task may post another.
// That one waits for the next call, even with no delay, so a task that reposts itself cannot hold
// up the frame.
void Application::RunPosted() {
  std::vector<Posted> due;
  {
    std::lock_guard l(postMu_);
    double now = time_.unscaledTime() + 1e-9;
    // Tasks still waiting go to the front and due ones to the back; both groups keep their posting
    // order, so due tasks run as posted, not sorted by due time.
    auto it = std::stable_partition(posted_.begin(), posted_.end(),
                                    [&](const Posted& p) { return p.due > now; });
    std::move(it, posted_.end(), std::back_inserter(due));
    posted_.erase(it, posted_.end());
  }
  for (auto& p : due) {
    try {
      p.fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("posted task failed: ") + e.what());
    } catch (...) {
      Log::Error("posted task failed: unknown exception");
    }
  }
}

namespace {
std::string SystemName(const RuntimeSystem& s) {
  const char* n = typeid(s).name();
  int status = 0;
  char* d = abi::__cxa_demangle(n, nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : n;
  // The demangled name is allocated with malloc and must be freed here, after `out` has copied it;
  // freeing null does nothing.
  std::free(d);
  return out;
}
}  // namespace

// Exceptions are caught per system, so one failure does not stop the rest and the walk count is
// still lowered. A hook that throws adds no time to the profile.
template <class F>
void Application::ForSystems(const char* hook, F&& f, bool profiled) {
  // Systems created meanwhile wait in pendingSystems_ until the walk ends.
  ++systemWalks_;
  for (auto& sys : systems_) {
    try {
      if (profile_ && profiled) {
        double t0 = FrameProfile::Now();
        f(*sys);
        profile_->seconds[SystemName(*sys)] += FrameProfile::Now() - t0;
      } else {
        f(*sys);
      }
    } catch (const std::exception& e) {
      Log::Error(std::string(hook) + " of " + SystemName(*sys) + " failed: " + e.what());
    } catch (...) {
      Log::Error(std::string(hook) + " of " + SystemName(*sys) + " failed: unknown exception");
    }
  }
  // Walks can nest, as when a hook leads to another ForSystems call; only the outermost one lets
  // pending systems in.
  if (--systemWalks_ == 0) JoinPendingSystems();
}

void Application::Step(float unscaledDt) {
  // With a profile set, each behaviour phase adds its time under its name.
  double mark = profile_ ? FrameProfile::Now() : 0;
  // Charges the time since the last mark to `name`, adding up over repeated fixed steps.
  auto phase = [&](const char* name) {
    if (!profile_) return;
    double now = FrameProfile::Now();
    profile_->seconds[name] += now - mark;
    mark = now;
  };
  // Moves the mark past a system walk, whose time is already counted per system, so the next phase
  // does not include it.
  auto systemsDone = [&] {
    if (profile_) mark = FrameProfile::Now();
  };
  time_.BeginFrame(unscaledDt);
  // 1. Input, then results that services posted for the game thread.
  // Timed with the phase, not per system: sampling runs every source.
  ForSystems(
      "SampleInput", [](RuntimeSystem& sys) { sys.SampleInput(); }, false);
  RunPosted();
  phase("input and posted tasks");
  // 2. Fixed steps.
  while (time_.NextFixedStep()) {
    for (Scene* s : LoadedScenes()) s->RunFixedUpdate();
    phase("behaviours: FixedUpdate");
    float fdt = time_.fixedDeltaTime();
    ForSystems("FixedStep", [&](RuntimeSystem& sys) { sys.FixedStep(fdt); });
    systemsDone();
  }
  time_.EndFixedSteps();
  // 3. Start for new behaviours, then Update.
  for (Scene* s : LoadedScenes()) s->RunStart();
  for (Scene* s : LoadedScenes()) s->RunUpdate();
  phase("behaviours: Start and Update");
  // 4. Routines and delayed calls.
  for (Scene* s : LoadedScenes()) s->RunRoutinesAndInvokes();
  phase("behaviours: routines and invokes");
  // 5. Animation, root motion, IK.
  float dt = time_.deltaTime();
  ForSystems("Animate", [&](RuntimeSystem& sys) { sys.Animate(dt); });
  systemsDone();
  // 6. LateUpdate, then end-of-frame routines.
  for (Scene* s : LoadedScenes()) s->RunLateUpdate();
  inEndOfFrame_ = true;
  for (Scene* s : LoadedScenes()) s->RunEndOfFrameRoutines();
  inEndOfFrame_ = false;
  phase("behaviours: LateUpdate and end of frame");
  // 7. Draw, then remove what was destroyed, then switch scenes if asked.
  if (drawing_) {
    ForSystems("Render", [](RuntimeSystem& sys) { sys.Render(); });
    systemsDone();
    for (Scene* s : LoadedScenes()) s->RunGUI();
    phase("behaviours: GUI");
    ForSystems("AfterGUI", [](RuntimeSystem& sys) { sys.AfterGUI(); });
    systemsDone();
  }
  // Runs after drawing, so nodes destroyed during the frame stay in place until every pass over
  // the scenes is done.
  for (Scene* s : LoadedScenes()) s->FlushDestroyed();
  scenes_.ProcessEndOfFrame();
  phase("destroy and scene loads");
  ForSystems("EndOfFrame", [](RuntimeSystem& sys) { sys.EndOfFrame(); });
}

// A negative count runs until quit. The flag is checked between frames, so the frame that sets it
// still finishes and is counted.
int Application::RunHeadless(int frames) {
  int n = 0;
  while ((frames < 0 || n < frames) && !quit_) {
    Step(config_.fixedFrameTime);
    ++n;
  }
  return n;
}

// Systems hear of the unloading while the old scene still exists, and of the activation once the
// new one is active. The old scene is destroyed before the new one takes its place; `next` must
// not be null.
void Application::ReplaceActiveScene(std::unique_ptr<Scene> next) {
  if (active_) {
    ForSystems("OnSceneUnloading", [&](RuntimeSystem& sys) { sys.OnSceneUnloading(*active_); });
    active_.reset();
  }
  active_ = std::move(next);
  active_->Activate();
  ForSystems("OnSceneActivated", [&](RuntimeSystem& sys) { sys.OnSceneActivated(*active_); });
}

}  // namespace isl
