// What a request to the cloud save server may carry, and how its parts are
// read: bearer tokens, key lists and save bodies, each checked against the
// server's limits. Everything here is pure so that it can be fuzzed.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace isl::cloud {

enum class ItemType { String = 0, Int = 1, Float = 2 };

/// One stored item: its value in text form (strings as they are, integers in
/// decimal, floats in the shortest text that reads back exactly).
struct Item {
  std::string key;
  ItemType type = ItemType::String;
  std::string text;
  bool operator==(const Item&) const = default;
};

struct Limits {
  size_t maxKeyLength = 64;     // key characters: A-Z a-z 0-9 _ . -
  size_t maxValueBytes = 4096;  // a string value's UTF-8 bytes
  size_t maxItems = 256;        // items a player may hold (and a save may carry)
  size_t maxBodyBytes = 64 * 1024;
};

/// A refused request: its HTTP status, a stable code and a sentence for people.
struct RequestError {
  int status = 400;
  std::string code;
  std::string message;
};

const char* ItemTypeName(ItemType t);
std::optional<ItemType> ItemTypeFromName(std::string_view name);

bool ValidKey(std::string_view key, const Limits& limits);

/// The token of an "Authorization: Bearer <token>" header; tokens are 64 hex digits.
std::optional<std::string> ParseBearer(std::string_view header);

/// The body of a save: {"items": {"<key>": {"type": "string"|"int"|"float", "value": ...}}}.
/// Later duplicates of a key win.
std::variant<std::vector<Item>, RequestError> ParseSaveBody(std::string_view body,
                                                            const Limits& limits);

/// The "keys" query parameter of a load: keys separated by commas.
std::variant<std::vector<std::string>, RequestError> ParseKeyList(std::string_view list,
                                                                  const Limits& limits);

/// The optional body of a sign-in: {} or {"identity": "<signed statement>"}.
/// Returns the statement ("" when there is none).
std::variant<std::string, RequestError> ParseSignInBody(std::string_view body,
                                                        const Limits& limits);

/// {"items": {...}} as a load answers it, values in their JSON types.
nlohmann::json ItemsJson(const std::vector<Item>& items);

/// The shortest text of a float that reads back as the same float.
std::string FloatText(float v);

}  // namespace isl::cloud
