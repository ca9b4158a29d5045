// Poses by name. The runtime knows how to sample, cross-fade and layer poses;
// the game registers its own (content/HumanPoses.cpp) and its graphs name
// them. "Empty" (moves no bone) is always there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/ProceduralPose.hpp"

namespace isl {

/// A state's pose: its name (for diagnostics) and how to sample it.
struct PoseRef {
  std::string name = "Empty";
  /// nullptr: the empty pose.
  PoseFunction sample = nullptr;
  /// The pose for this input (driving no bone for the empty pose).
  PoseSample Sample(const PoseInput& in) const {
    PoseSample p;
    if (sample) sample(p, in);
    return p;
  }
};

class PoseLibrary {
 public:
  /// Adds a pose, or replaces the one of the same name.
  void Register(std::string name, PoseFunction fn);
  bool Has(std::string_view name) const;
  /// The pose of that name; an unknown name logs an error and gives "Empty".
  PoseRef Get(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  std::vector<PoseRef> poses_;
};

}  // namespace isl
