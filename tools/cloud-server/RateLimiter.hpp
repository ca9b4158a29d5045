// Token buckets by name (a player id, a client address): each holds up to
// `burst` requests and refills at `perSecond`. Thread-safe. A limit of zero
// requests per second turns the limiter off.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace isl::cloud {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  RateLimiter(double perSecond, double burst);

  /// Takes one request from `who`'s bucket; false (and the seconds until one
  /// is free in `retryAfter`) when it is empty.
  bool Allow(const std::string& who, double* retryAfter = nullptr);
  /// As Allow, at a given moment (tests).
  bool AllowAt(const std::string& who, Clock::time_point now, double* retryAfter = nullptr);

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  void Prune(Clock::time_point now);

  double perSecond_;
  double burst_;
  std::mutex mu_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace isl::cloud
