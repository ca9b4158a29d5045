// A node of a scene: name, tag, layer, active flag, local transform, parent,
// ordered children and components. Nodes are owned by their scene (through
// their parent); components by their node.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Object.hpp"

namespace isl {

class Scene;

class SceneNode final : public Object {
 public:
  SceneNode(Scene& scene, std::string name);
  ~SceneNode() override;
  SceneNode(const SceneNode&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string n);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t);
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  /// Physics layer, 0 to 31.
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l < 0 ? 0 : (l > 31 ? 31 : l); }
  void SetLayerRecursively(int l);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool pendingDestroy() const { return pendingDestroy_; }

  Scene& scene() const { return *scene_; }
  Application& app() const;

  // Hierarchy.
  SceneNode* parent() const { return parent_; }
  SceneNode& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneNode* GetChild(int i) const;
  const std::vector<std::unique_ptr<SceneNode>>& children() const { return children_; }
  /// Moves this node under `p` (nullptr: a root). Keeps the world pose by default.
  void SetParent(SceneNode* p, bool worldPositionStays = true);
  bool IsChildOf(const SceneNode& ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  /// Descendant by slash path relative to this node ("A/B/C"); inactive nodes included.
  SceneNode* Find(std::string_view path) const;
  /// Direct or deeper child with this name, depth first; inactive included.
  SceneNode* FindDeep(std::string_view name) const;
  /// Slash path from the root, for diagnostics.
  std::string Path() const;

  // Transform.
  Vec3 localPosition() const { return localPosition_; }
  void set_localPosition(Vec3 p) {
    localPosition_ = p;
    ++transformVersion_;
  }
  Quat localRotation() const { return localRotation_; }
  void set_localRotation(Quat q) {
    localRotation_ = q.Normalized();
    ++transformVersion_;
  }
  Vec3 localScale() const { return localScale_; }
  void set_localScale(Vec3 s) {
    localScale_ = s;
    ++transformVersion_;
  }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void set_localEulerAngles(Vec3 e) {
    localRotation_ = Quat::Euler(e);
    ++transformVersion_;
  }
  /// Changes whenever this node's world transform may have changed (its own
  /// or an ancestor's local transform, or its parent): systems that copy
  /// transforms (physics) skip nodes whose stamp they have seen.
  uint64_t transformStamp() const {
    uint64_t s = transformVersion_;
    for (const SceneNode* p = parent_; p; p = p->parent_) s += p->transformVersion_;
    return s;
  }

  Vec3 position() const;
  void set_position(Vec3 p);
  Quat rotation() const;
  void set_rotation(Quat q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void set_eulerAngles(Vec3 e) { set_rotation(Quat::Euler(e)); }
  Vec3 lossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  void set_forward(Vec3 f) { set_rotation(Quat::LookRotation(f, Vec3::Up())); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }
  Vec3 TransformVector(Vec3 local) const { return rotation() * Scale(lossyScale(), local); }
  void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::Up());
  /// Euler rotation in degrees about local (default) or world axes.
  void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void Translate(Vec3 delta, bool worldSpace = false);

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// This node first, then descendants depth first; inactive ones skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// This node first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneNode* n = this; n; n = n->parent_)
      if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// How many of the components are behaviours (lets a walk for callbacks skip the node).
  int behaviourCount() const { return behaviourCount_; }
  void AttachComponent(std::unique_ptr<Component> c);

  /// Calls the named operation on every behaviour of this node that defines it.
  /// Returns how many received it.
  int SendMessage(const std::string& op, const OpArg& arg = {});
  /// Same, on this node and every descendant.
  int BroadcastMessage(const std::string& op, const OpArg& arg = {});

 private:
  friend class Scene;
  /// World position, rotation and lossy scale in one walk down from the root,
  /// the same arithmetic as position(), rotation() and lossyScale() each.
  void WorldPose(Vec3& position, Quat& rotation, Vec3& scale) const;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  SceneNode* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneNode>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  int behaviourCount_ = 0;
  uint64_t transformVersion_ = 1;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  // The world pose as WorldPose last composed it, at transform stamp
  // poseStamp_ (0: never): most nodes are asked far more often than they move.
  mutable uint64_t poseStamp_ = 0;
  mutable Vec3 posePosition_;
  mutable Quat poseRotation_;
  mutable Vec3 poseScale_;
};

}  // namespace isl
