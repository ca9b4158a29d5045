/*
 * Refills a name's bucket on demand, from the time since its last call, so no timer runs; one
 * mutex guards the map.
 */
#include "RateLimiter.hpp"

#include <algorithm>

namespace isl::cloud {

namespace {
// Beyond this many names, full buckets are dropped: they hold nothing a new bucket would not.
constexpr size_t kPruneAbove = 10000;
}  // namespace

// With a burst below 1 no bucket would reach the whole token a request costs.
RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)) {}

bool RateLimiter::Allow(const std::string& who, double* retryAfter) {
  return AllowAt(who, Clock::now(), retryAfter);
}

bool RateLimiter::AllowAt(const std::string& who, Clock::time_point now, double* retryAfter) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(mu_);
  if (buckets_.size() > kPruneAbove) Prune(now);
  auto [it, fresh] = buckets_.try_emplace(who, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    double elapsed = std::chrono::duration<double>(now - b.last).count();
    // At 2 per second and burst 5, a bucket at 0.5 seen 1 s later holds 2.5.
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed) * perSecond_);
    b.last = std::max(b.last, now);
  }
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return true;
  }
  // At 0.5 per second, 0.25 tokens mean a 1.5 s wait.
  if (retryAfter) *retryAfter = (1 - b.tokens) / perSecond_;
  return false;
}

void RateLimiter::Prune(Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    double elapsed = std::chrono::duration<double>(now - it->second.last).count();
    if (it->second.tokens + elapsed * perSecond_ >= burst_)
      it = buckets_.erase(it);
    else
      ++it;
  }
}

}  // namespace isl::cloud
