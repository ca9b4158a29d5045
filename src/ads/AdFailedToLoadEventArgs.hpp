// The event record of a failed rewarded-video load or show: the SDK error's
// message text.
#pragma once

#include <string>

#include "platform/services/AdsSdk.hpp"

namespace isl {

struct AdFailedToLoadEventArgs {
  std::string Message;

  static AdFailedToLoadEventArgs From(const AdError& error) { return {error.GetMessage()}; }
};

}  // namespace isl
