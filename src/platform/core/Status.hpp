// Status: success, or failure with a message, for operations that have no
// value of their own to return (stores, services, file writes).
#pragma once

#include <string>
#include <utility>

namespace isl {

struct Status {
  bool ok = true;
  std::string message;
  static Status Ok() { return {}; }
  static Status Fail(std::string m) { return {false, std::move(m)}; }
};

}  // namespace isl
