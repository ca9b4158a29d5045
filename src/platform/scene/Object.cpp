/*
 * Numbers objects from a shared atomic counter and clears the life token on destruction.
 */
#include "platform/scene/Object.hpp"

#include <atomic>

namespace isl {

static std::atomic<uint64_t> g_nextId{1};

Object::Object() : id_(g_nextId++), life_(std::make_shared<ObjectLife>()) {}
Object::Object(const Object&) : Object() {}
Object::~Object() {
  life_->alive = false;
}

}  // namespace isl
