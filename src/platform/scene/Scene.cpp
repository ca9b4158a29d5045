/*
 * Keeps the node trees of one scene and drives them through waking, frame phases, waits and
 * destruction. Activity flows from RefreshActive down the tree to ActivateComponent and
 * DeactivateComponent, which send the lifecycle callbacks. Destroy marks and queues, and
 * FlushDestroyed does the freeing later, so an object destroyed in a callback outlives that
 * callback. Lookups by name, tag and type are cached and rebuilt on demand once the structure has
 * changed. Callbacks may change the lists being walked, so behaviours and delayed calls are nulled
 * or flagged first and compacted in FlushDestroyed.
 */
#include "platform/scene/Scene.hpp"

#include <algorithm>

#include "platform/core/Log.hpp"

namespace isl {

void ReportCallbackFailure(const char* what, const Component& c, const char* message) {
  Log::Error(std::string(what) + " of " + c.TypeName() + " on '" + c.node().Path() +
             "' failed: " + message);
}

Scene::Scene(SceneHost& host, std::string name, int buildIndex)
    : host_(&host), app_(&host.application()), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Tear down with callbacks so systems (physics, audio) unregister cleanly.
  tearingDown_ = true;
  // With the nodes already pending, a Destroy on one of them from a teardown callback returns
  // early instead of queueing it.
  for (auto& r : roots_) MarkNodePending(*r);
  while (!roots_.empty()) {
    SceneNode& last = *roots_.back();
    DestroyNodeNow(last);
  }
  routines_.clear();
}

SceneNode& Scene::CreateNode(std::string name, SceneNode* parent) {
  // The parent's scene wins over this one, so a child belongs to the same scene as its parent.
  auto n = std::make_unique<SceneNode>(parent ? parent->scene() : *this, std::move(name));
  SceneNode& ref = *n;
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(std::move(n));
    ref.scene_->TouchStructure();
    parent->scene_->RefreshActive(ref);
  } else {
    roots_.push_back(std::move(n));
    TouchStructure();
    RefreshActive(ref);
  }
  return ref;
}

int Scene::nodeCount() const {
  int n = 0;
  ForEachNode([&](SceneNode&) { ++n; });
  return n;
}

// Visits parents before children and siblings in order; pushing in reverse makes the stack pop
// them forwards. Roots A (with children B and C) and D come out as A, B, C, D. Children are pushed
// after fn returns, so those it adds to the node are visited too.
void Scene::ForEachNode(const std::function<void(SceneNode&)>& fn) const {
  std::vector<SceneNode*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    SceneNode* n = stack.back();
    stack.pop_back();
    fn(*n);
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
      stack.push_back(it->get());
  }
}

void Scene::RefreshLookups() const {
  if (lookupsAt_ == structure_) return;
  lookupsAt_ = structure_;
  order_.clear();
  ForEachNode([&](SceneNode& n) { order_.push_back(&n); });
  byName_.clear();
  byTag_.clear();
  // Only the lists go stale. The isA answers are kept, since whether a class matches a type does
  // not depend on the structure.
  for (auto& [type, lookup] : byType_) lookup.fresh = false;
}

// Fills the entry for a key on its first request and keeps it until the structure changes, an
// empty result included. Nodes follow the order of order_, so Find and FindWithTag return the
// first match in hierarchy order.
const std::vector<SceneNode*>& Scene::NodesWith(NodesByKey& index, std::string_view key,
                                                bool byTag) const {
  RefreshLookups();
  if (auto it = index.find(key); it != index.end()) return it->second;
  std::vector<SceneNode*>& out = index[std::string(key)];
  for (SceneNode* n : order_)
    if ((byTag ? n->tag() : n->name()) == key) out.push_back(n);
  return out;
}

const std::vector<Scene::TypedComponent>& Scene::ComponentsOfType(std::type_index type,
                                                                  void* (*cast)(Component*)) const {
  RefreshLookups();
  TypeLookup& lookup = byType_[type];
  if (lookup.fresh) return lookup.list;
  lookup.fresh = true;
  lookup.list.clear();
  // Whether a class is the one asked for is worked out once per class: the
  // list is rebuilt whenever the structure changes, over every component.
  for (SceneNode* n : order_)
    for (auto& c : n->components_) {
      Component* comp = c.get();
      // The dynamic class is the key, so a class that does not match costs one cast however many
      // components have it. Matching components are cast again below, because the list stores the
      // converted pointer.
      auto [known, added] = lookup.isA.try_emplace(&typeid(*comp), false);
      if (added) known->second = cast(comp) != nullptr;
      if (known->second) lookup.list.push_back({n, comp, cast(comp)});
    }
  return lookup.list;
}

SceneNode* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) return FindPath(nameOrPath);
  for (SceneNode* n : NodesWith(byName_, nameOrPath, false))
    if (n->activeInHierarchy() && !n->pendingDestroy()) return n;
  return nullptr;
}

SceneNode* Scene::FindPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // For "/A/B/C" the leading slash is gone by now, first is "A" and the root is asked for "B/C".
  // If that fails, the next root named "A" is tried. Unlike a search by plain name, the root's
  // active state is not tested here.
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->pendingDestroy() || r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (SceneNode* n = r->Find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

SceneNode* Scene::FindWithTag(std::string_view tag) const {
  for (SceneNode* n : NodesWith(byTag_, tag, true))
    if (n->activeInHierarchy() && !n->pendingDestroy()) return n;
  return nullptr;
}

std::vector<SceneNode*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneNode*> out;
  for (SceneNode* n : NodesWith(byTag_, tag, true))
    if (n->activeInHierarchy() && !n->pendingDestroy()) out.push_back(n);
  return out;
}

// ---- activation -------------------------------------------------------

void Scene::AssignScene(SceneNode& n) {
  // Called when a subtree changes scene: re-home its behaviours.
  for (auto& c : n.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      if (b->registryIndex_ >= 0) {
        // Unregister from the old scene's list (found by pointer).
        for (Scene* s : host_->LoadedScenes()) {
          if (s == this) continue;
          auto& v = s->behaviours_;
          // The index alone proves nothing, since each scene numbers its own list; the pointer in
          // the slot shows which scene holds this behaviour.
          if (b->registryIndex_ < static_cast<int>(v.size()) && v[b->registryIndex_] == b) {
            // Nulling the slot instead of erasing it keeps the other behaviours' indexes valid and
            // does not shift a walk in progress.
            v[b->registryIndex_] = nullptr;
            s->behavioursDirty_ = true;
            // Its routines move too.
            auto& rs = s->routines_;
            for (auto& r : rs)
              if (r && r->owner == b) routines_.push_back(r);
            rs.erase(
                std::remove_if(rs.begin(), rs.end(), [&](auto& r) { return r && r->owner == b; }),
                rs.end());
            for (auto& inv : s->invokes_)
              if (inv.owner.get() == b) invokes_.push_back(inv), inv.cancelled = true;
          }
        }
        b->registryIndex_ = -1;
      }
      RegisterBehaviour(*b);
    }
  }
  for (auto& ch : n.children_) {
    ch->scene_ = this;
    AssignScene(*ch);
  }
}

void Scene::Adopt(std::unique_ptr<SceneNode> root) {
  SceneNode& n = *root;
  Scene* old = n.scene_;
  n.parent_ = nullptr;
  n.transformVersion_ += 1u << 20;
  roots_.push_back(std::move(root));
  if (old != this) {
    n.scene_ = this;
    AssignScene(n);
  }
  TouchStructure();
  if (old) old->TouchStructure();
}

// Gives up ownership without waking or disabling anything. The node's scene_ is left as it was,
// which lets Adopt see the scene it came from; a node that is not a root here gives nullptr.
std::unique_ptr<SceneNode> Scene::ReleaseRoot(SceneNode& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &root; });
  if (it == roots_.end()) return nullptr;
  auto out = std::move(*it);
  roots_.erase(it);
  TouchStructure();
  return out;
}

void Scene::Activate() {
  if (loaded_) return;
  loaded_ = true;
  // Index loop: Awake may create nodes. A root that an Awake moved to the
  // persistent scene leaves its slot to the next root, which must not be skipped.
  for (size_t i = 0; i < roots_.size();) {
    SceneNode* root = roots_[i].get();
    RefreshActive(*root);
    if (i < roots_.size() && roots_[i].get() == root) ++i;
  }
}

void Scene::RefreshActive(SceneNode& n) {
  bool parentActive = n.parent_ ? n.parent_->activeInHierarchy_ : true;
  // Before Activate the scene is not loaded, so nodes can be built and filled without any Awake.
  // During teardown the result is false, which keeps nodes created by callbacks asleep.
  bool now = loaded_ && !tearingDown_ && n.activeSelf_ && parentActive;
  if (now == n.activeInHierarchy_) {
    // Unchanged here, but children newly attached may still need a refresh.
    if (now) {
      for (size_t i = 0; i < n.children_.size(); ++i) {
        SceneNode& ch = *n.children_[i];
        // This node is active, so the child's own flag alone decides its state.
        bool childShould = ch.activeSelf_;
        if (childShould != ch.activeInHierarchy_) RefreshActive(ch);
      }
    }
    return;
  }
  // Set before the callbacks run, so that they and any nested refresh see the new state.
  n.activeInHierarchy_ = now;
  if (now) {
    for (size_t i = 0; i < n.components_.size(); ++i) {
      if (!n.activeInHierarchy_) break;  // an Awake deactivated us
      ActivateComponent(*n.components_[i]);
    }
  } else {
    for (size_t i = 0; i < n.components_.size(); ++i) DeactivateComponent(*n.components_[i]);
  }
  // Children follow the node's own components, so a parent wakes before its children. They read
  // the current flag: if an Awake switched this node off, they stay inactive.
  for (size_t i = 0; i < n.children_.size(); ++i) RefreshActive(*n.children_[i]);
}

void Scene::ActivateComponent(Component& c) {
  if (c.pendingDestroy_ || !c.node_->activeInHierarchy_) return;
  if (!c.awoken_) {
    // Set before the call so that an Awake which leads back here does not run twice.
    c.awoken_ = true;
    SafeCall("Awake", c, [&] { c.Awake(); });
  }
  // The conditions are read after Awake because it may have disabled the component or deactivated
  // its node. The flag pairs each OnEnable with one later OnDisable.
  if (c.enabled_ && !c.enableDelivered_ && c.node_->activeInHierarchy_) {
    c.enableDelivered_ = true;
    SafeCall("OnEnable", c, [&] { c.OnEnable(); });
  }
}

void Scene::DeactivateComponent(Component& c) {
  if (c.enableDelivered_) {
    c.enableDelivered_ = false;
    SafeCall("OnDisable", c, [&] { c.OnDisable(); });
  }
  // Deactivating a node ends the routines of its behaviours.
  if (auto* b = dynamic_cast<Behaviour*>(&c)) StopRoutinesOf(*b);
}

void Scene::SetComponentEnabled(Component& c, bool on) {
  if (c.enabled_ == on) return;
  c.enabled_ = on;
  // On an inactive node just the flag changes; ActivateComponent reads it when the node wakes.
  if (!c.node_ || !c.node_->activeInHierarchy_) return;
  if (on) {
    ActivateComponent(c);
  } else if (c.enableDelivered_) {
    // Disabling sends OnDisable but leaves the routines running, unlike DeactivateComponent, which
    // ends them.
    c.enableDelivered_ = false;
    SafeCall("OnDisable", c, [&] { c.OnDisable(); });
  }
}

void Scene::OnComponentAttached(SceneNode& node, Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) RegisterBehaviour(*b);
  if (node.activeInHierarchy_) ActivateComponent(c);
}

void Scene::RegisterBehaviour(Behaviour& b) {
  b.registryIndex_ = static_cast<int>(behaviours_.size());
  behaviours_.push_back(&b);
}

void Scene::UnregisterBehaviour(Behaviour& b) {
  if (b.registryIndex_ >= 0 && b.registryIndex_ < static_cast<int>(behaviours_.size()) &&
      behaviours_[b.registryIndex_] == &b) {
    behaviours_[b.registryIndex_] = nullptr;
    behavioursDirty_ = true;
  }
  b.registryIndex_ = -1;
}

// ---- destruction --------------------------------------------------------

void Scene::MarkNodePending(SceneNode& n) {
  n.pendingDestroy_ = true;
  for (auto& ch : n.children_) MarkNodePending(*ch);
}

// Safe to call from callbacks because nothing is freed here: without a delay the object is marked
// pending and queued for FlushDestroyed.
void Scene::Destroy(Object& obj, float delay) {
  // Each scene flushes its own objects.
  Scene* owner = nullptr;
  if (auto* n = dynamic_cast<SceneNode*>(&obj))
    owner = n->scene_;
  else if (auto* c = dynamic_cast<Component*>(&obj))
    owner = c->node_ ? c->node_->scene_ : nullptr;
  if (owner && owner != this) {
    owner->Destroy(obj, delay);
    return;
  }
  // Nothing is marked pending before the deadline, so lookups still find the object. With a delay
  // of 2.5 at time 10 it becomes due at 12.5 and goes in the first flush from then on.
  if (delay > 0) {
    // The life is kept so a target destroyed meanwhile is skipped.
    timedDestroys_.push_back({RefBase(&obj), &obj, host_->time().time() + delay});
    return;
  }
  if (auto* n = dynamic_cast<SceneNode*>(&obj)) {
    // Marking covers the whole subtree, so this also returns for a node below one that is already
    // pending.
    if (n->pendingDestroy_) return;
    MarkNodePending(*n);
    pendingNodes_.push_back(n);
  } else if (auto* c = dynamic_cast<Component*>(&obj)) {
    if (c->pendingDestroy_) return;
    c->pendingDestroy_ = true;
    pendingComponents_.push_back(c);
  }
}

// OnDisable comes before OnDestroy, and a component that was never awake gets no OnDestroy. The
// life token is cleared while the memory still exists, so Refs test false before the owner frees
// it.
void Scene::DestroyComponentNow(Component& c) {
  DeactivateComponent(c);
  if (c.awoken_) SafeCall("OnDestroy", c, [&] { c.OnDestroy(); });
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    // Repeated after DeactivateComponent because OnDestroy may have started a routine on a node
    // that is still active.
    StopRoutinesOf(*b);
    CancelInvoke(*b, nullptr);
    UnregisterBehaviour(*b);
  }
  c.MarkDead();
}

void Scene::DestroyNodeNow(SceneNode& n) {
  // Disable callbacks first (top down), then destroy bottom up.
  if (n.activeInHierarchy_) {
    n.activeInHierarchy_ = false;
    for (auto& c : n.components_) DeactivateComponent(*c);
  }
  while (!n.children_.empty()) DestroyNodeNow(*n.children_.back());
  // Components go in the reverse of their attachment order, after the children.
  for (auto it = n.components_.rbegin(); it != n.components_.rend(); ++it)
    DestroyComponentNow(**it);
  n.MarkDead();
  // Detach and free.
  auto& v = n.parent_ ? n.parent_->children_ : roots_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& c) { return c.get() == &n; });
  if (it != v.end()) {
    // Ownership is taken out before the erase, so the sibling list is already consistent when the
    // node's destructor runs.
    std::unique_ptr<SceneNode> doomed = std::move(*it);
    v.erase(it);
    TouchStructure();
    doomed.reset();
  }
  TouchStructure();
}

void Scene::FlushDestroyed() {
  // Timed destroys that came due.
  double now = host_->time().time();
  for (size_t i = 0; i < timedDestroys_.size();) {
    auto& td = timedDestroys_[i];
    if (!td.target.IsAlive()) {
      timedDestroys_.erase(timedDestroys_.begin() + i);
    } else if (td.when <= now) {
      // Copied out first, since td refers into the vector and the erase invalidates it. The index
      // stays put because the next entry moves into this slot.
      Object* o = td.obj;
      timedDestroys_.erase(timedDestroys_.begin() + i);
      Destroy(*o);
    } else {
      ++i;
    }
  }
  // Destroying may mark more (OnDestroy destroying others): loop until quiet.
  while (!pendingComponents_.empty() || !pendingNodes_.empty()) {
    // The batch is moved to a local list because the callbacks below may queue more; those are
    // handled by the next pass of the loop.
    auto comps = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (Component* c : comps) {
      if (!c->alive()) continue;
      SceneNode* n = c->node_;
      if (n->pendingDestroy_) continue;  // goes with its node
      DestroyComponentNow(*c);
      if (c->AsBehaviour()) --n->behaviourCount_;
      auto& v = n->components_;
      v.erase(std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; }));
      n->scene_->TouchStructure();
    }
    auto nodes = std::move(pendingNodes_);
    pendingNodes_.clear();
    // The life tokens are taken before anything is freed. If both A and its child B are queued,
    // destroying A frees B, and B's token then tests false without touching the freed node.
    std::vector<RefBase> lives;
    for (SceneNode* n : nodes) lives.push_back(RefBase(n));
    for (size_t i = 0; i < nodes.size(); ++i) {
      // A node may already be gone with a destroyed ancestor.
      if (lives[i].IsAlive()) nodes[i]->scene_->DestroyNodeNow(*nodes[i]);
    }
  }
  if (behavioursDirty_) {
    // Closes the gaps left by unregistering and renumbers: [a, null, b] becomes [a, b], and b's
    // index goes from 2 to 1. Without the renumbering, unregistering b would look in the wrong
    // slot.
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr),
                      behaviours_.end());
    for (size_t i = 0; i < behaviours_.size(); ++i)
      behaviours_[i]->registryIndex_ = static_cast<int>(i);
    behavioursDirty_ = false;
  }
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r || r->finished; }),
      routines_.end());
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                [](auto& i) { return i.cancelled || !i.owner; }),
                 invokes_.end());
}

// ---- instantiate ----------------------------------------------------------

namespace {
SceneNode& CloneStructure(Scene& scene, const SceneNode& src, SceneNode* parent, CloneMap& map,
                          std::vector<std::pair<const SceneNode*, SceneNode*>>& pairs) {
  // Created under the inactive holder: nothing wakes until all is assembled.
  SceneNode& dst = scene.CreateNode(src.name(), parent);
  dst.set_tag(src.tag());
  dst.set_layer(src.layer());
  dst.set_localPosition(src.localPosition());
  dst.set_localRotation(src.localRotation());
  dst.set_localScale(src.localScale());
  map.Add(&src, &dst);
  // A parent is recorded before its children, so the first pair is the top of the copy.
  pairs.push_back({&src, &dst});
  for (auto& ch : src.children()) {
    if (ch->pendingDestroy()) continue;
    CloneStructure(scene, *ch, &dst, map, pairs);
  }
  return dst;
}
}  // namespace

// Copies in stages: nodes, then components, then references, and attachment last. Remapping before
// all copies are in the map would leave some Refs pointing into the original, and attaching
// earlier could show callbacks a half-built tree.
SceneNode& Scene::Instantiate(const SceneNode& original, SceneNode* parent) {
  CloneMap map;
  std::vector<std::pair<const SceneNode*, SceneNode*>> pairs;
  // Build under an inactive holder so no component wakes before all exist.
  SceneNode& holder = CreateNode("__instantiate");
  holder.SetActive(false);
  SceneNode& top = CloneStructure(*this, original, &holder, map, pairs);
  struct Copy {
    SceneNode* node;
    std::unique_ptr<Component> component;
  };
  std::vector<Copy> copies;
  for (auto& [src, dst] : pairs) {
    for (auto& c : src->components()) {
      if (c->pendingDestroy_) continue;
      auto copy = c->Clone();
      if (!copy) {
        Log::Warning("Instantiate: " + c->TypeName() + " on '" + src->Path() +
                     "' cannot be copied and was left out");
        continue;
      }
      map.Add(c.get(), copy.get());
      copies.push_back({dst, std::move(copy)});
    }
  }
  // Every copy exists now, so references between parts resolve.
  for (auto& c : copies) c.component->RemapRefs(map);
  for (auto& c : copies) c.node->AttachComponent(std::move(c.component));
  for (size_t i = 0; i < pairs.size(); ++i) {
    // The flag is written directly, so no refresh runs while the tree is still under the holder.
    pairs[i].second->activeSelf_ = pairs[i].first->activeSelf();
  }
  top.SetParent(parent, false);
  // The copy has left the holder by now, so this frees just the empty helper node.
  DestroyNodeNow(holder);
  return top;
}

SceneNode& Scene::Instantiate(const SceneNode& original, Vec3 position, Quat rotation,
                              SceneNode* parent) {
  SceneNode& n = Instantiate(original, parent);
  n.SetPositionAndRotation(position, rotation);
  return n;
}

// ---- frame phases ------------------------------------------------------------

template <class F>
void Scene::ForBehaviours(F&& f) {
  // The count is fixed on entry, so behaviours registered during a phase wait for the next one.
  // The second bound covers a list that shrinks meanwhile, and null slots are those unregistered
  // since the last flush.
  size_t count = behaviours_.size();
  for (size_t i = 0; i < count && i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (!b || b->pendingDestroy_ || !b->enabled_ || !b->node_->activeInHierarchy_) continue;
    f(*b);
  }
}

void Scene::RunFixedUpdate() {
  ForBehaviours([](Behaviour& b) {
    if (b.started_) SafeCall("FixedUpdate", b, [&] { b.FixedUpdate(); });
  });
}

void Scene::RunStart() {
  ForBehaviours([](Behaviour& b) {
    if (!b.started_) {
      // Set before the call so Start runs once even if it throws. The other phases test this flag,
      // so a behaviour added during RunStart gets no Update until a later RunStart has started it.
      b.started_ = true;
      SafeCall("Start", b, [&] { b.Start(); });
    }
  });
}

void Scene::RunUpdate() {
  ForBehaviours([](Behaviour& b) {
    if (b.started_) SafeCall("Update", b, [&] { b.Update(); });
  });
}

void Scene::RunLateUpdate() {
  ForBehaviours([](Behaviour& b) {
    if (b.started_) SafeCall("LateUpdate", b, [&] { b.LateUpdate(); });
  });
}

void Scene::RunGUI() {
  ForBehaviours([](Behaviour& b) {
    if (b.started_) SafeCall("OnGUI", b, [&] { b.OnGUI(); });
  });
}

void Scene::ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn) {
  ForBehaviours([&](Behaviour& b) {
    if (b.started_) fn(b);
  });
}

void Scene::ResumeRoutine(RoutineState& s) {
  // The old wait is cleared before resuming because the body may begin a new one through
  // BeginWait; clearing afterwards would wipe that out. The running flag keeps the scene's loops
  // from resuming a routine that is already on the stack.
  s.wait = WaitKind::None;
  s.ready = nullptr;
  s.running = true;
  auto h = s.resume;
  s.resume = {};
  try {
    h.resume();
  } catch (...) {
    // Exceptions are caught by the promise; nothing should reach here.
  }
  s.running = false;
  auto& top = *s.root;
  auto& promise = top.handle().promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      ReportCallbackFailure("routine", *s.owner, e.what());
    } catch (...) {
      ReportCallbackFailure("routine", *s.owner, "unknown exception");
    }
    promise.error = nullptr;
    s.finished = true;
  }
  if (top.done()) s.finished = true;
  // A stop requested from inside the routine takes effect here, once it has returned at its next
  // wait or its end.
  if (s.stopRequested) s.finished = true;
  // Frees the coroutine last, because the promise read above lives in it.
  if (s.finished) s.root.reset();
}

void Scene::RunRoutinesAndInvokes() {
  const Time& t = host_->time();
  int frame = t.frameCount();
  size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    // The shared copy keeps the state alive if a callback changes routines_ during the resume.
    auto s = routines_[i];
    if (!s || s->finished || s->running || !s->resume) continue;
    bool due = false;
    switch (s->wait) {
      case WaitKind::Seconds:
        // The small tolerance absorbs rounding in the clock: with until at 2.5, a time of 2.499995
        // already counts. The frame test holds a zero-second wait begun in frame 7 until frame 8.
        due = s->frame < frame && t.time() + 1e-5 >= s->until;
        break;
      case WaitKind::NextFrame:
        due = s->frame < frame;
        break;
      case WaitKind::Condition:
        // The condition is not evaluated in the frame where the wait began, and its result is
        // asked for again on each later pass until it is true.
        due = s->frame < frame && s->ready && s->ready();
        break;
      // End-of-frame waits land here and are left to RunEndOfFrameRoutines.
      default:
        break;
    }
    if (due) ResumeRoutine(*s);
  }
  // Delayed calls: only for behaviours on active nodes.
  size_t n = invokes_.size();
  for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
    if (invokes_[i].cancelled) continue;
    Behaviour* b = invokes_[i].owner.get();
    if (!b) {
      invokes_[i].cancelled = true;
      continue;
    }
    // A call that comes due on an inactive node is held, not dropped, and runs in the first pass
    // after the node is active again. The enabled flag is not tested, so a disabled behaviour
    // still gets its calls.
    if (!b->node().activeInHierarchy() || t.time() + 1e-5 < invokes_[i].next) continue;
    if (invokes_[i].rate < 0) {
      // Flagged before the call, so IsInvoking is already false for this entry inside it and the
      // function may schedule itself anew.
      invokes_[i].cancelled = true;
    } else {
      // Advances from the planned time rather than from now, so lateness does not add up: planned
      // at 3.0 with rate 0.5 and run at 3.1, it is next due at 3.5. The minimum step keeps a rate
      // of 0 moving forward, and one entry runs at most once per pass.
      invokes_[i].next += std::max(invokes_[i].rate, 1e-4f);
    }
    auto fn = invokes_[i].fn;  // the call may add invokes and move the vector
    SafeCall(invokes_[i].name.c_str(), *b, fn);
  }
}

void Scene::RunEndOfFrameRoutines() {
  int frame = host_->time().frameCount();
  size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (!s || s->finished || s->running || !s->resume || s->wait != WaitKind::EndOfFrame) continue;
    // A wait begun during Update of frame 7 ends in that frame's end phase. One begun inside the
    // end phase of frame 7 has duringEndOfFrame set and resumes in frame 8, so a loop of such
    // waits runs once per frame.
    if (s->frame < frame || !s->duringEndOfFrame) ResumeRoutine(*s);
  }
}

void Scene::StopRoutinesOf(Behaviour& b) {
  for (auto& s : b.routines_) RequestStop(*s);
  // The scene's list may still share these states; FlushDestroyed drops them there once they are
  // finished.
  b.routines_.clear();
}

void Scene::AddInvoke(Behaviour& b, const std::string& name, float delay, float rate,
                      std::function<void()> fn) {
  // A negative delay counts as 0, so the call is due in the next pass.
  invokes_.push_back({Ref<Behaviour>(&b), name, host_->time().time() + std::max(0.0f, delay), rate,
                      std::move(fn)});
}

void Scene::CancelInvoke(Behaviour& b, const std::string* name) {
  // Entries are flagged rather than erased because this may be called from inside a delayed call,
  // while the list is being walked. A null name matches all entries of the behaviour.
  for (auto& i : invokes_)
    if (i.owner.raw() == &b && (!name || i.name == *name)) i.cancelled = true;
}

bool Scene::IsInvoking(const Behaviour& b, const std::string* name) const {
  for (auto& i : invokes_)
    if (!i.cancelled && i.owner.raw() == &b && (!name || i.name == *name)) return true;
  return false;
}

}  // namespace isl
