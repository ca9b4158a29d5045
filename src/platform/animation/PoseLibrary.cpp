/*
 * Keeps poses in a vector searched by name, with names unique because Register overwrites in
 * place. Get returns a copy, so a later Register does not change a PoseRef already handed out.
 */
#include "platform/animation/PoseLibrary.hpp"

#include "platform/core/Log.hpp"

namespace isl {

void PoseLibrary::Register(std::string name, PoseFunction fn) {
  for (PoseRef& p : poses_) {
    if (p.name == name) {
      p.sample = fn;
      return;
    }
  }
  poses_.push_back({std::move(name), fn});
}

bool PoseLibrary::Has(std::string_view name) const {
  if (name == "Empty") return true;
  for (const PoseRef& p : poses_)
    if (p.name == name) return true;
  return false;
}

PoseRef PoseLibrary::Get(std::string_view name) const {
  for (const PoseRef& p : poses_)
    if (p.name == name) return p;
  // "Empty" needs no entry: the default PoseRef below already is that pose.
  if (name != "Empty")
    Log::Error("animation: no pose named '" + std::string(name) + "'; the state moves no bone");
  return {};
}

std::vector<std::string> PoseLibrary::Names() const {
  std::vector<std::string> out;
  for (const PoseRef& p : poses_) out.push_back(p.name);
  return out;
}

}  // namespace isl
