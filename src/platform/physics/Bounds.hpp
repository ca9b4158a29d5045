// An axis-aligned box in world space, given by centre and half extents.
#pragma once

#include "platform/core/Math.hpp"

namespace isl {

struct Bounds {
  Vec3 center;
  /// Half the size on each axis.
  Vec3 extents;

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  bool Contains(Vec3 p) const {
    Vec3 d = p - center;
    return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y &&
           std::fabs(d.z) <= extents.z;
  }
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

}  // namespace isl
