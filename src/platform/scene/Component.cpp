/*
 * Reaches the scene and application through the owning node, routes enabled changes through the
 * scene so callbacks follow, and derives readable type names.
 */
#include "platform/scene/Component.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

Scene& Component::scene() const { return node_->scene(); }
Application& Component::app() const { return node_->app(); }

void Component::set_enabled(bool on) {
  if (node_) node_->scene().SetComponentEnabled(*this, on);
  else enabled_ = on;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && node_ && node_->activeInHierarchy() && !pendingDestroy_;
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // If demangling fails, the raw name is used. The buffer comes from malloc, hence the free below.
  std::string out = (status == 0 && d) ? d : mangled;
  std::free(d);
  if (out.rfind("isl::", 0) == 0) out = out.substr(5);
  return out;
}

}  // namespace isl
