// Base of everything a scene holds (nodes and components): an identity and a
// life token that Ref<T> watches, so "has it been destroyed" is a cheap test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace isl {

struct ObjectLife {
  bool alive = true;
};

class Object {
 public:
  Object();
  /// A copy is a new object: new id, new life.
  Object(const Object&);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  uint64_t id() const { return id_; }
  bool alive() const { return life_->alive; }
  const std::shared_ptr<ObjectLife>& life() const { return life_; }

 protected:
  /// Called by the owner when the object's destruction takes effect.
  void MarkDead() { life_->alive = false; }
  friend class Scene;
  friend class SceneNode;

 private:
  uint64_t id_;
  std::shared_ptr<ObjectLife> life_;
};

}  // namespace isl
