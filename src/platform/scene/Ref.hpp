// Ref<T>: a reference to a scene object that tests false once the object is
// destroyed.
//
// Instantiate remaps references explicitly: each cloneable component names
// the Refs it holds in RemapRefs, and the clone's named Refs that pointed
// inside the copied subtree are pointed at the copies. A Ref to anything
// outside the subtree keeps its target. How the copy constructor produced a
// Ref (copied, assigned, converted) does not matter.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/scene/Object.hpp"

namespace isl {

class CloneMap;

class RefBase {
 public:
  RefBase() = default;
  /// An untyped reference, for the runtime's own bookkeeping of lives.
  explicit RefBase(Object* o) : obj_(o), life_(o ? o->life() : nullptr) {}
  bool IsAlive() const { return obj_ && life_ && life_->alive; }
  const Object* raw() const { return obj_; }
  /// Points at `o` (or nothing) with o's life.
  void Rebind(Object* o) {
    obj_ = o;
    life_ = o ? o->life() : nullptr;
  }

 protected:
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

/// The originals of one Instantiate and their copies. A component's
/// RemapRefs hands it every Ref it holds:
///
///   void RemapRefs(const CloneMap& m) override {
///     Behaviour::RemapRefs(m);   // the base's references, if it has any
///     m.Remap(target, peers, onHit);
///   }
///
/// Remap takes Refs, vectors and optionals of them, and anything with a
/// `RemapRefs(const CloneMap&)` member (an Event, a struct of Refs).
class CloneMap {
 public:
  /// The copy of `original`, or nullptr when it is not part of this clone.
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  void Add(const Object* original, Object* copy) { map_[original] = copy; }

  template <class... R>
  void Remap(R&... refs) const {
    (Apply(refs), ...);
  }

 private:
  void Apply(RefBase& r) const {
    if (Object* copy = Find(r.raw())) r.Rebind(copy);
  }
  template <class T>
  void Apply(std::vector<T>& v) const {
    for (T& x : v) Apply(x);
  }
  template <class T, size_t N>
  void Apply(std::array<T, N>& a) const {
    for (T& x : a) Apply(x);
  }
  template <class T>
  void Apply(std::optional<T>& o) const {
    if (o) Apply(*o);
  }
  template <class T,
            class = decltype(std::declval<T&>().RemapRefs(std::declval<const CloneMap&>()))>
  void Apply(T& x) const {
    x.RemapRefs(*this);
  }

  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace isl
