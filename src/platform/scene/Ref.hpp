// Ref<T>: a reference to a scene object that tests false once the object is
// destroyed. Refs copied while a subtree is being instantiated are remapped to
// the clones when they pointed inside that subtree, as a runtime's prefab
// instantiation does.
#pragma once

#include <cassert>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scene/Object.hpp"

namespace isl {

class RefBase;

/// Active while Instantiate copies components; Refs copied meanwhile register here.
struct CloneContext {
  std::vector<RefBase*> refs;
  std::unordered_map<const Object*, Object*> map;
  static CloneContext*& Current();
};

class RefBase {
 public:
  RefBase() = default;
  /// An untyped reference, for the runtime's own bookkeeping of lives.
  explicit RefBase(Object* o) : obj_(o), life_(o ? o->life() : nullptr) {}
  RefBase(const RefBase& o) : obj_(o.obj_), life_(o.life_) { Register(); }
  RefBase& operator=(const RefBase& o) {
    obj_ = o.obj_;
    life_ = o.life_;
    return *this;
  }
  bool IsAlive() const { return obj_ && life_ && life_->alive; }
  const Object* raw() const { return obj_; }
  void Remap(const std::unordered_map<const Object*, Object*>& m) {
    auto it = m.find(obj_);
    if (it != m.end()) {
      obj_ = it->second;
      life_ = obj_->life();
    }
  }

 protected:
  void Register() {
    if (CloneContext* c = CloneContext::Current()) c->refs.push_back(this);
  }
  Object* obj_ = nullptr;
  std::shared_ptr<ObjectLife> life_;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(static_cast<Object*>(p)) {}
  Ref(T& p) : RefBase(static_cast<Object*>(&p)) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& o) : RefBase(static_cast<Object*>(static_cast<T*>(o.get()))) {}

  T* get() const { return IsAlive() ? static_cast<T*>(obj_) : nullptr; }
  explicit operator bool() const { return IsAlive(); }
  T* operator->() const {
    assert(IsAlive() && "Ref to a destroyed object");
    return static_cast<T*>(obj_);
  }
  T& operator*() const { return *operator->(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    obj_ = nullptr;
    life_.reset();
  }
};

}  // namespace isl
