/*
 * Builds and checks a dot-separated identity statement authenticated with a shared HMAC key.
 * SignIdentity assembles the body and appends its MAC; VerifyIdentity splits the text, recomputes
 * the MAC over the same bytes, and only then interprets the fields. Refusals come back as an error
 * text with ok left false, so the claim is filled only on success.
 */
#include "platform/services/IdentityToken.hpp"

#include <charconv>
#include <vector>

#include "platform/services/Crypto.hpp"

namespace isl {

namespace {

constexpr std::string_view kVersion = "gs1";

// Empty parts are kept, so "a..b" yields three. The views point into s and live no longer than its
// text.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

std::string SignIdentity(std::string_view key, std::string_view userId, int64_t now) {
  if (key.empty() || userId.empty() || userId.size() > kMaxIdentityUserId) return {};
  std::string body = std::string(kVersion) + "." + crypto::ToHex(userId) + "." +
                     std::to_string(now) + "." + crypto::RandomHex(16);
  return body + "." + crypto::HmacSha256Hex(key, body);
}

IdentityCheck VerifyIdentity(std::string_view key, std::string_view token, int64_t now,
                             int64_t maxAge) {
  IdentityCheck out;
  if (key.empty()) {
    out.error = "this server does not accept game-services identities";
    return out;
  }
  if (token.size() > 2 * kMaxIdentityUserId + 160) {
    out.error = "identity too long";
    return out;
  }
  std::vector<std::string_view> parts = Split(token, '.');
  if (parts.size() != 5 || parts[0] != kVersion) {
    out.error = "identity is not signed";
    return out;
  }
  // sigAt is where the signature starts, and one less drops its dot: in a 110-character token with
  // a 64-character signature, sigAt is 46 and the first 45 characters are signed.
  size_t sigAt = token.size() - parts[4].size();
  std::string expected = crypto::HmacSha256Hex(key, token.substr(0, sigAt - 1));
  if (!crypto::ConstantTimeEqual(expected, parts[4])) {
    out.error = "identity signature does not match";
    return out;
  }
  std::optional<std::string> user = crypto::FromHex(parts[1]);
  int64_t issued = 0;
  auto r = std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), issued);
  bool nonceOk = parts[3].size() == 32 && crypto::FromHex(parts[3]).has_value();
  if (!user || user->empty() || user->size() > kMaxIdentityUserId || r.ec != std::errc() ||
      r.ptr != parts[2].data() + parts[2].size() || !nonceOk) {
    out.error = "identity is malformed";
    return out;
  }
  // With now 1000 and maxAge 300, issue times 700 to 1060 pass.
  if (issued > now + 60 || now - issued > maxAge) {
    out.error = "identity has expired";
    return out;
  }
  out.ok = true;
  out.claim = {std::move(*user), issued, std::string(parts[3])};
  return out;
}

}  // namespace isl
