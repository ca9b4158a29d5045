// A signed statement of the game-services user: "the platform says this
// device is signed in as user U". The game-services layer issues one for the
// cloud server, which checks it with the same key before it links a save to
// the user. Form (one line of text):
//
//   gs1.<hex of the user id>.<issued at, Unix seconds>.<nonce, 32 hex>.<HMAC-SHA-256, 64 hex>
//
// The HMAC covers everything before its own dot. The nonce lets the server
// refuse a statement seen before; the time bounds how long one is good for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace isl {

struct IdentityClaim {
  std::string userId;
  int64_t issuedAt = 0;
  std::string nonce;
};

/// The longest user id a statement carries.
constexpr size_t kMaxIdentityUserId = 256;

/// A fresh statement for `userId` issued at `now`; "" when the key or id is unusable.
std::string SignIdentity(std::string_view key, std::string_view userId, int64_t now);

struct IdentityCheck {
  bool ok = false;
  std::string error;  // why it was refused (never echoes the statement)
  IdentityClaim claim;
};

/// Checks form, signature and age (at most `maxAge` seconds old, at most 60 s
/// ahead of `now`). Refuses everything when `key` is empty.
IdentityCheck VerifyIdentity(std::string_view key, std::string_view token, int64_t now,
                             int64_t maxAge);

}  // namespace isl
