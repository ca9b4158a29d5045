// A component that contributes fields to the per-second state trace
// (--trace). The trace writer asks every active TraceSource of the scene, in
// scene order, to add its fields to one JSON object a line.
#pragma once

#include <nlohmann/json.hpp>

namespace isl {

class TraceSource {
 public:
  virtual ~TraceSource() = default;
  /// Adds this component's fields to `line` (for instance line["player"]["x"]).
  virtual void WriteTrace(nlohmann::json& line) const = 0;
};

}  // namespace isl
