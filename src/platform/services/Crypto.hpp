// The few cryptographic primitives the cloud save and its server need, over
// OpenSSL: SHA-256, HMAC-SHA-256, secure random tokens, hex text and a
// comparison whose time does not depend on where two secrets differ.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace isl::crypto {

/// Lower-case hex of the bytes.
std::string ToHex(std::string_view bytes);
/// The bytes of lower- or upper-case hex text; nullopt when it is not hex.
std::optional<std::string> FromHex(std::string_view hex);
/// SHA-256 of the bytes, as 64 hex digits.
std::string Sha256Hex(std::string_view bytes);
/// HMAC-SHA-256 of `message` under `key`, as 64 hex digits.
std::string HmacSha256Hex(std::string_view key, std::string_view message);
/// `bytes` bytes from the system's secure generator, as hex; throws when it fails.
std::string RandomHex(size_t bytes);
/// Whether the two are equal, in time that depends on their length only.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace isl::crypto
