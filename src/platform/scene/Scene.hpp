// A scene: the root nodes, the registry of behaviours for the frame phases,
// routines, delayed calls and deferred destruction. Built by a builder
// function, then activated (Awake/OnEnable) all at once.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneHost.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

class Scene {
 public:
  explicit Scene(SceneHost& host, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The application running this scene, for game code; the scene itself
  /// uses only its host.
  Application& app() const { return *app_; }
  SceneHost& host() const { return *host_; }
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  /// Activated: components on active nodes are awake and enabled.
  bool isLoaded() const { return loaded_; }

  SceneNode& CreateNode(std::string name, SceneNode* parent = nullptr);
  const std::vector<std::unique_ptr<SceneNode>>& roots() const { return roots_; }
  int nodeCount() const;

  // Lookups in this scene. Application has the same over every loaded scene.
  /// By name among active nodes; a name with '/' is a path from a root and
  /// also finds inactive nodes.
  SceneNode* Find(std::string_view nameOrPath) const;
  /// By slash path from a root, inactive nodes included.
  SceneNode* FindPath(std::string_view path) const;
  SceneNode* FindWithTag(std::string_view tag) const;
  std::vector<SceneNode*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const TypedComponent& e : ComponentsOfType(typeid(T), &CastTo<T>))
      if ((includeInactive || e.node->activeInHierarchy()) && !e.component->pendingDestroy_)
        return static_cast<T*>(e.object);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const TypedComponent& e : ComponentsOfType(typeid(T), &CastTo<T>))
      if ((includeInactive || e.node->activeInHierarchy()) && !e.component->pendingDestroy_)
        out.push_back(static_cast<T*>(e.object));
    return out;
  }
  /// Depth first over every node (pending-destroy ones included).
  void ForEachNode(const std::function<void(SceneNode&)>& fn) const;
  /// Called on every change the lookups above depend on, other than whether
  /// nodes are active or being destroyed (which each lookup checks itself):
  /// nodes created, destroyed, moved or reordered; names, tags; components
  /// attached or removed.
  void TouchStructure() { ++structure_; }

  /// Marks a node (with its subtree) or a component for destruction at the end
  /// of the frame, or after `delay` seconds of scaled time.
  void Destroy(Object& obj, float delay = 0);
  /// Clones a subtree with its components; Refs inside it point to the clones.
  SceneNode& Instantiate(const SceneNode& original, SceneNode* parent = nullptr);
  SceneNode& Instantiate(const SceneNode& original, Vec3 position, Quat rotation,
                         SceneNode* parent = nullptr);

  // Frame phases, driven by Application.
  void Activate();
  void RunFixedUpdate();
  void RunStart();
  void RunUpdate();
  void RunRoutinesAndInvokes();
  void RunLateUpdate();
  void RunEndOfFrameRoutines();
  void RunGUI();
  void FlushDestroyed();
  /// Calls fn on every active, enabled, started behaviour (for systems' callbacks).
  void ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn);

  // Used by SceneNode, Behaviour and Application.
  void OnComponentAttached(SceneNode& node, Component& c);
  void RefreshActive(SceneNode& node);
  void SetComponentEnabled(Component& c, bool on);
  void RegisterRoutine(std::shared_ptr<RoutineState> s) { routines_.push_back(std::move(s)); }
  /// Runs a routine to its next wait; reports a throw and ends it when done or stopped.
  void ResumeRoutine(RoutineState& s);
  void StopRoutinesOf(Behaviour& b);
  void AddInvoke(Behaviour& b, const std::string& name, float delay, float rate,
                 std::function<void()> fn);
  void CancelInvoke(Behaviour& b, const std::string* name);
  bool IsInvoking(const Behaviour& b, const std::string* name) const;
  /// Moves a root node (and subtree) from another scene into this one.
  void Adopt(std::unique_ptr<SceneNode> root);
  std::unique_ptr<SceneNode> ReleaseRoot(SceneNode& root);
  /// Deferred build steps, run one per frame by an asynchronous load.
  void AddBuildStage(std::function<void(Scene&)> stage) { stages_.push_back(std::move(stage)); }
  std::vector<std::function<void(Scene&)>>& buildStages() { return stages_; }

 private:
  friend class SceneNode;
  struct Invoke {
    Ref<Behaviour> owner;
    std::string name;
    double next;
    float rate;  // < 0: once
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct TimedDestroy {
    RefBase target;
    Object* obj;
    double when;
  };

  // The lookups walk a depth-first list of the nodes, and lists of the nodes
  // with one name or tag and of the components of one type taken from it,
  // all kept until the structure changes.
  struct TypedComponent {
    SceneNode* node;
    Component* component;
    void* object;  // the component as the type asked for
  };
  template <class T>
  static void* CastTo(Component* c) {
    return dynamic_cast<T*>(c);
  }
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using NodesByKey =
      std::unordered_map<std::string, std::vector<SceneNode*>, StringHash, std::equal_to<>>;
  void RefreshLookups() const;
  const std::vector<SceneNode*>& NodesWith(NodesByKey& index, std::string_view key,
                                           bool byTag) const;
  const std::vector<TypedComponent>& ComponentsOfType(std::type_index type,
                                                      void* (*cast)(Component*)) const;

  void AssignScene(SceneNode& n);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void RegisterBehaviour(Behaviour& b);
  void UnregisterBehaviour(Behaviour& b);
  void DestroyNodeNow(SceneNode& n);
  void DestroyComponentNow(Component& c);
  void MarkNodePending(SceneNode& n);
  template <class F>
  void ForBehaviours(F&& f);

  SceneHost* host_;
  Application* app_;
  std::string name_;
  int buildIndex_;
  bool loaded_ = false;
  bool tearingDown_ = false;
  std::vector<std::unique_ptr<SceneNode>> roots_;
  std::vector<Behaviour*> behaviours_;
  bool behavioursDirty_ = false;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<Invoke> invokes_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<SceneNode*> pendingNodes_;
  std::vector<Component*> pendingComponents_;
  std::vector<std::function<void(Scene&)>> stages_;
  uint64_t structure_ = 0;
  mutable uint64_t lookupsAt_ = ~uint64_t{0};
  mutable std::vector<SceneNode*> order_;
  mutable NodesByKey byName_, byTag_;
  struct TypeLookup {
    bool fresh = false;
    std::vector<TypedComponent> list;
    std::unordered_map<const std::type_info*, bool> isA;  // by the component's own class
  };
  mutable std::unordered_map<std::type_index, TypeLookup> byType_;
};

/// Logs a callback that threw; the frame goes on.
void ReportCallbackFailure(const char* what, const Component& c, const char* message);

/// Calls a behaviour callback, logging and swallowing any exception.
template <class F>
inline void SafeCall(const char* what, const Component& c, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    ReportCallbackFailure(what, c, e.what());
  } catch (...) {
    ReportCallbackFailure(what, c, "unknown exception");
  }
}

}  // namespace isl
