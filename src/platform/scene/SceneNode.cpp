/*
 * Implements the tree operations of a scene node: moving it between parents or scenes, finding
 * descendants, converting between local and world transforms, and dispatching named operations.
 * Only local transforms are the source of truth. World values are composed down the parent chain
 * by WorldPose and cached under a stamp summed from version counters, so code that writes a local
 * value must also bump transformVersion_. Changes to names, tags, order, parents or components
 * call TouchStructure on the scene, because its lookup lists are kept until then. Ownership sits
 * in the parent's child list, or in the scene's roots for a node without a parent.
 */
#include "platform/scene/SceneNode.hpp"

#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/scene/Scene.hpp"

namespace isl {

SceneNode::SceneNode(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

// Members are destroyed in reverse order of declaration, which would end components_ before
// children_. The explicit clears turn that round, so descendants go while this node's components
// still exist.
SceneNode::~SceneNode() {
  // Children and components go first; lives end with them.
  children_.clear();
  components_.clear();
}

void SceneNode::set_name(std::string n) {
  // Setting the same name returns early, which spares the scene a rebuild of its lookup lists.
  if (n == name_) return;
  name_ = std::move(n);
  scene_->TouchStructure();
}

void SceneNode::set_tag(std::string t) {
  if (t == tag_) return;
  tag_ = std::move(t);
  scene_->TouchStructure();
}

Application& SceneNode::app() const {
  return scene_->app();
}

void SceneNode::SetLayerRecursively(int l) {
  set_layer(l);
  for (auto& c : children_) c->SetLayerRecursively(l);
}

void SceneNode::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  scene_->RefreshActive(*this);
}

SceneNode& SceneNode::root() {
  SceneNode* n = this;
  while (n->parent_) n = n->parent_;
  return *n;
}

SceneNode* SceneNode::GetChild(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[i].get();
}

bool SceneNode::IsChildOf(const SceneNode& ancestor) const {
  for (const SceneNode* n = this; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

// Passing nullptr makes the node a root of the scene it is already in. The node itself is refused
// as a parent too, since IsChildOf counts a node as its own ancestor.
void SceneNode::SetParent(SceneNode* p, bool worldPositionStays) {
  if (p == parent_) return;
  if (p && p->IsChildOf(*this)) {
    Log::Error("SetParent: cannot parent '" + name_ + "' under its own descendant");
    return;
  }
  // The world pose must be read before the node is detached, as it depends on the old parent
  // chain.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  // Holds ownership between the two lists; without it, erasing the old entry would destroy this
  // node.
  std::unique_ptr<SceneNode> self;
  Scene* from = scene_;
  if (parent_) {
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& c) { return c.get() == this; });
    self = std::move(*it);
    v.erase(it);
  } else {
    self = scene_->ReleaseRoot(*this);
  }
  if (p && p->scene_ != scene_) {
    // Moving across scenes: the node and its subtree change owner.
    scene_ = p->scene_;
    scene_->AssignScene(*this);
  }
  parent_ = p;
  // A new chain of ancestors: the stamp must not repeat an old one.
  transformVersion_ += 1u << 20;
  if (p) {
    p->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  // Both scenes may hold lookup lists naming this subtree, so both are told. Within one scene the
  // second call is merely redundant.
  from->TouchStructure();
  scene_->TouchStructure();
  if (worldPositionStays) {
    set_position(wp);
    set_rotation(wr);
    Vec3 ps = p ? p->lossyScale() : Vec3::One();
    // Divides out the parent's scale: world 6 under a parent of 2 gives local 3. On an axis where
    // the parent's scale is 0, the world value is stored as it is.
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z};
    ++transformVersion_;
  }
  scene_->RefreshActive(*this);
}

int SceneNode::GetSiblingIndex() const {
  const auto& v = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneNode::SetSiblingIndex(int index) {
  auto& v = parent_ ? parent_->children_ : scene_->roots_;
  int cur = GetSiblingIndex();
  if (cur < 0) return;
  // The index is the final position, applied after removal: in [A, B, C, D], moving A to 2 gives
  // [B, C, A, D]. Out-of-range values clamp to the ends, which SetAsLastSibling relies on.
  index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
  auto self = std::move(v[cur]);
  v.erase(v.begin() + cur);
  v.insert(v.begin() + index, std::move(self));
  scene_->TouchStructure();
}

void SceneNode::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}
void SceneNode::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

SceneNode* SceneNode::Find(std::string_view path) const {
  const SceneNode* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneNode* next = nullptr;
    for (auto& c : cur->children_)
      if (!c->pendingDestroy_ && c->name_ == part) {
        next = c.get();
        break;
      }
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // An empty path never leaves this node and yields nullptr, not the node itself.
  return const_cast<SceneNode*>(cur == this ? nullptr : cur);
}

SceneNode* SceneNode::FindDeep(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name && !c->pendingDestroy_) return c.get();
    if (SceneNode* d = c->FindDeep(name)) return d;
  }
  return nullptr;
}

std::string SceneNode::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void SceneNode::WorldPose(Vec3& p, Quat& r, Vec3& s) const {
  const uint64_t stamp = transformStamp();
  // Versions start at 1, so a real stamp doesn't match the initial poseStamp_ of 0.
  if (stamp == poseStamp_) {
    p = posePosition_;
    r = poseRotation_;
    s = poseScale_;
    return;
  }
  // Composed once from the root down: asked node by node (each parent asking
  // its own parent again) a bone deep in a skeleton cost the square of its depth.
  constexpr int kChain = 64;
  const SceneNode* chain[kChain];
  int k = 0;
  const SceneNode* top = this;
  // The chain is filled from this node upwards and consumed backwards. With 100 ancestors it takes
  // this node and 63 of them; top is the 64th, whose own call composes the other 36.
  for (; top->parent_ && k < kChain; top = top->parent_) chain[k++] = top;
  if (top->parent_) {
    top->WorldPose(p, r, s);  // deeper than the buffer: the rest first
  } else {
    p = top->localPosition_;
    r = top->localRotation_;
    s = top->localScale_;
  }
  while (k > 0) {
    const SceneNode* c = chain[--k];
    // Position comes first because it needs the parent's rotation and scale, which the next two
    // lines overwrite with the child's.
    p = p + r * Scale(s, c->localPosition_);
    r = (r * c->localRotation_).Normalized();
    s = Scale(s, c->localScale_);
  }
  poseStamp_ = stamp;
  posePosition_ = p;
  poseRotation_ = r;
  poseScale_ = s;
}

Vec3 SceneNode::position() const {
  if (!parent_) return localPosition_;
  Vec3 p, s;
  Quat r;
  WorldPose(p, r, s);
  return p;
}

void SceneNode::set_position(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  ++transformVersion_;
}

Quat SceneNode::rotation() const {
  if (!parent_) return localRotation_;
  Vec3 p, s;
  Quat r;
  WorldPose(p, r, s);
  return r;
}

void SceneNode::set_rotation(Quat q) {
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
  ++transformVersion_;
}

Vec3 SceneNode::lossyScale() const {
  if (!parent_) return localScale_;
  Vec3 p, s;
  Quat r;
  WorldPose(p, r, s);
  return s;
}

void SceneNode::SetPositionAndRotation(Vec3 p, Quat q) {
  set_position(p);
  set_rotation(q);
}

Vec3 SceneNode::TransformPoint(Vec3 local) const {
  Vec3 p, s;
  Quat r;
  WorldPose(p, r, s);
  return p + r * Scale(s, local);
}

Vec3 SceneNode::InverseTransformPoint(Vec3 world) const {
  Vec3 p, s;
  Quat r;
  WorldPose(p, r, s);
  Vec3 d = r.Inverse() * (world - p);
  // A flattened axis can't be inverted, so scale 0 gives 0 there instead of dividing by zero.
  return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

void SceneNode::LookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 d = worldTarget - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation is kept.
  if (d.SqrLength() < 1e-12f) return;
  set_rotation(Quat::LookRotation(d, worldUp));
}

void SceneNode::Rotate(Vec3 e, bool worldSpace) {
  Quat q = Quat::Euler(e);
  if (worldSpace)
    set_rotation(q * rotation());
  else
    set_localRotation(localRotation_ * q);
}

void SceneNode::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = Quat::AngleAxis(degrees, axis);
  // Turns the offset from the pivot: 180 degrees about Y around (1,0,0) takes (3,0,0) to (-1,0,0).
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void SceneNode::Translate(Vec3 delta, bool worldSpace) {
  set_position(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void SceneNode::AttachComponent(std::unique_ptr<Component> c) {
  c->node_ = this;
  Component& ref = *c;
  if (ref.AsBehaviour()) ++behaviourCount_;
  components_.push_back(std::move(c));
  scene_->TouchStructure();
  // Called last, so the scene sees a component that already has its node and is in the list.
  scene_->OnComponentAttached(*this, ref);
}

int SceneNode::SendMessage(const std::string& op, const OpArg& arg) {
  int n = 0;
  // Index loop: an operation may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(components_[i].get());
    if (b && !b->pendingDestroy_ && b->HasOperation(op)) {
      SafeCall(op.c_str(), *b, [&] { b->CallOperation(op, arg); });
      // Counts a receiver even if its operation threw, since SafeCall swallows the exception.
      ++n;
    }
  }
  return n;
}

int SceneNode::BroadcastMessage(const std::string& op, const OpArg& arg) {
  int n = SendMessage(op, arg);
  for (size_t i = 0; i < children_.size(); ++i) n += children_[i]->BroadcastMessage(op, arg);
  return n;
}

}  // namespace isl
