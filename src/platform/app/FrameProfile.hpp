// Where a frame's time goes, for benchmarks: the application adds the thread
// CPU time of each phase of its frame (the behaviours' hooks, the routines)
// and of each runtime system's hooks, by name, while a profile is set.
#pragma once

#include <ctime>
#include <string>
#include <unordered_map>

namespace isl {

struct FrameProfile {
  /// Seconds by phase or system name, summed over the frames profiled.
  std::unordered_map<std::string, double> seconds;

  /// CPU seconds of the calling thread.
  static double Now() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
  }
};

}  // namespace isl
