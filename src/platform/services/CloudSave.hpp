// The cloud key-value save behind an anonymous account: the operations the
// profile mirror uses. Every operation is asynchronous; its Future completes
// on the game thread in a later frame, so a TimedRoutine can co_await it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Status.hpp"
#include "platform/time/Future.hpp"

namespace isl {

/// A value sent to the cloud: a string, a 32-bit integer or a float.
using CloudValue = std::variant<std::string, int32_t, float>;

/// Entries to write, in the order they are listed (later duplicates win).
using CloudData = std::vector<std::pair<std::string, CloudValue>>;

/// The text form of a value as the cloud keeps it: strings as they are,
/// integers in decimal, floats in the shortest form that reads back exactly.
std::string CloudValueText(const CloudValue& v);

/// One stored entry as a read returns it. Its value can be read as a string
/// (only when it is one) or turned into its text form, which callers parse.
class CloudItem {
 public:
  enum class Kind { String, Int, Float, Unreadable };
  CloudItem() = default;
  CloudItem(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  static CloudItem From(const CloudValue& v);

  Kind kind() const { return kind_; }
  /// The value when it is a string; nullopt for other types and unreadable items.
  std::optional<std::string> AsString() const;
  /// The value's text form (what an unreadable item holds, as it was received).
  const std::string& Text() const { return text_; }

 private:
  Kind kind_ = Kind::Unreadable;
  std::string text_;
};

/// The outcome of a read: the items of the requested keys that exist.
struct CloudLoadResult {
  Status status;
  std::map<std::string, CloudItem> items;
};

/// Parses the whole text as a 32-bit decimal integer (one optional sign).
std::optional<int32_t> ParseCloudInt(const std::string& text);
/// Parses the whole text as a finite or infinite float in plain or exponent
/// form (one optional sign); NaN is not a value.
std::optional<float> ParseCloudFloat(const std::string& text);

class ICloudSave {
 public:
  virtual ~ICloudSave() = default;
  /// Starts the services; needed once per run before signing in. Repeating it is harmless.
  virtual Future<Status> InitializeAsync() = 0;
  /// Whether a player is signed in during this run.
  virtual bool IsSignedIn() const = 0;
  /// Signs in the device's anonymous account, creating it the first time.
  virtual Future<Status> SignInAnonymouslyAsync() = 0;
  /// The signed-in account's id ("" when signed out).
  virtual std::string PlayerId() const = 0;
  /// Writes the entries for the signed-in player; other keys are left alone.
  virtual Future<Status> SaveAsync(CloudData data) = 0;
  /// Reads those of `keys` that exist for the signed-in player.
  virtual Future<CloudLoadResult> LoadAsync(std::set<std::string> keys) = 0;
};

}  // namespace isl
