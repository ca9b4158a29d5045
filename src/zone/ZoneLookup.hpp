// The match's zone as its displays find it: the first Zone on an active node,
// looked up once and kept while it lives and stays active. The displays move
// every frame of a shrink; a scene search each time cost more than all the
// other behaviours of the frame together.
#pragma once

#include "platform/scene/Ref.hpp"

namespace isl {

class Application;
class Zone;

class ZoneLookup {
 public:
  ZoneLookup() = default;
  // A copy (a cloned display) looks for its own zone.
  ZoneLookup(const ZoneLookup&) {}
  ZoneLookup& operator=(const ZoneLookup&) {
    zone_.reset();
    return *this;
  }

  /// The zone, or nullptr when no active node has one.
  Zone* Get(const Application& app);

 private:
  Ref<Zone> zone_;
};

}  // namespace isl
