/*
 * Turns the raw text of a request into checked values, and stored items back into JSON. Each
 * parser returns either its result or a RequestError holding the status and code to answer with,
 * so bad input is reported by value and not by exception. Checks run from cheap to costly: size
 * first, then syntax, then shape, then the single entries, and the first failure refuses the whole
 * request. Numbers are kept as text in Item, written by ReadItem and read back by ItemsJson, which
 * must agree on the format.
 */
#include "CloudRequest.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

namespace isl::cloud {

using nlohmann::json;

namespace {

// The default 400 is for bodies that cannot be understood at all; callers pass 422 for well-formed
// JSON with unusable content and 413 for anything over a limit.
RequestError Bad(std::string code, std::string message, int status = 400) {
  return RequestError{status, std::move(code), std::move(message)};
}

// With exceptions off, a syntax error yields a discarded value, which becomes nullopt here. The
// JSON text null is valid and comes back as a document, so callers still have to check the type.
std::optional<json> ParseJson(std::string_view body) {
  json doc = json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

/// Reads one {"type", "value"} entry into `item`; the error when it cannot.
std::optional<RequestError> ReadItem(const std::string& key, const json& entry,
                                     const Limits& limits, Item& item) {
  if (!entry.is_object()) return Bad("bad_item", "item '" + key + "' must be an object", 422);
  auto type = entry.find("type");
  auto value = entry.find("value");
  // The string check must precede get_ref below, which throws on a value of another type.
  if (type == entry.end() || !type->is_string() || value == entry.end())
    return Bad("bad_item", "item '" + key + "' needs a \"type\" and a \"value\"", 422);
  std::optional<ItemType> t = ItemTypeFromName(type->get_ref<const std::string&>());
  if (!t)
    return Bad("bad_type", "item '" + key + "' has a type other than string, int and float", 422);
  item.key = key;
  item.type = *t;
  switch (*t) {
    case ItemType::String: {
      if (!value->is_string())
        return Bad("bad_value", "item '" + key + "' must hold a string", 422);
      const std::string& s = value->get_ref<const std::string&>();
      // Counts bytes, not characters: at the default 4096 a text of two-byte characters may hold
      // 2048 of them.
      if (s.size() > limits.maxValueBytes)
        return Bad(
            "value_too_large",
            "item '" + key + "' is longer than " + std::to_string(limits.maxValueBytes) + " bytes",
            413);
      item.text = s;
      return std::nullopt;
    }
    case ItemType::Int: {
      int64_t v = 0;
      // The parser stores non-negative integers as unsigned, and these are compared before the
      // cast: 18446744073709551615 would otherwise turn into -1 and pass.
      if (value->is_number_unsigned()) {
        uint64_t u = value->get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
          return Bad("bad_value", "item '" + key + "' is outside the 32-bit range", 422);
        v = static_cast<int64_t>(u);
      } else if (value->is_number_integer()) {
        // Only negative numbers get here. The lower bound is checked below, where -2147483649 is
        // refused.
        v = value->get<int64_t>();
      } else {
        // A number written with a fraction or exponent is refused even when it is whole, such as
        // 3.0 or 1e3.
        return Bad("bad_value", "item '" + key + "' must hold a whole number", 422);
      }
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return Bad("bad_value", "item '" + key + "' is outside the 32-bit range", 422);
      item.text = std::to_string(v);
      return std::nullopt;
    }
    case ItemType::Float: {
      // Whole numbers are accepted too, so a float may be sent as 3.
      if (!value->is_number())
        return Bad("bad_value", "item '" + key + "' must hold a number", 422);
      double d = value->get<double>();
      // Must come before the cast to float, which is undefined for a double beyond the float
      // range.
      if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return Bad("bad_value", "item '" + key + "' is outside the float range", 422);
      // The stored text is that of the rounded float: 16777217 is kept as 16777216.
      item.text = FloatText(static_cast<float>(d));
      return std::nullopt;
    }
  }
  return Bad("bad_type", "item '" + key + "' has an unknown type", 422);
}

}  // namespace

// The inverse of ItemTypeFromName; the names are part of the JSON format, so change both together.
const char* ItemTypeName(ItemType t) {
  switch (t) {
    case ItemType::String:
      return "string";
    case ItemType::Int:
      return "int";
    case ItemType::Float:
      return "float";
  }
  return "string";
}

std::optional<ItemType> ItemTypeFromName(std::string_view name) {
  if (name == "string") return ItemType::String;
  if (name == "int") return ItemType::Int;
  if (name == "float") return ItemType::Float;
  return std::nullopt;
}

// Plain ASCII ranges keep the result independent of the locale and refuse every byte of a
// multi-byte character. The comma must stay excluded, because ParseKeyList splits on it.
bool ValidKey(std::string_view key, const Limits& limits) {
  if (key.empty() || key.size() > limits.maxKeyLength) return false;
  for (char c : key) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> ParseBearer(std::string_view header) {
  constexpr std::string_view kScheme = "Bearer ";
  // The exact length, 7 + 64 = 71, is tested first, so the token below has 64 characters. The
  // scheme is matched with its case, and "bearer" is refused.
  if (header.size() != kScheme.size() + 64 || header.substr(0, kScheme.size()) != kScheme)
    return std::nullopt;
  std::string_view token = header.substr(kScheme.size());
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  return std::string(token);
}

std::variant<std::vector<Item>, RequestError> ParseSaveBody(std::string_view body,
                                                            const Limits& limits) {
  // Checked before parsing, so an oversized body costs no parsing work.
  if (body.size() > limits.maxBodyBytes)
    return Bad("body_too_large",
               "the body is larger than " + std::to_string(limits.maxBodyBytes) + " bytes", 413);
  std::optional<json> doc = ParseJson(body);
  if (!doc) return Bad("malformed_json", "the body is not valid JSON");
  if (!doc->is_object()) return Bad("malformed_body", "the body must be a JSON object");
  auto items = doc->find("items");
  if (items == doc->end() || !items->is_object())
    return Bad("malformed_body", "the body needs an \"items\" object");
  // Repeated keys have already been merged by the parser and count once.
  if (items->size() > limits.maxItems)
    return Bad("too_many_items",
               "a save carries at most " + std::to_string(limits.maxItems) + " items", 413);
  // The parser keeps one entry per key (the last); the map keeps them sorted.
  std::map<std::string, Item> byKey;
  for (auto it = items->begin(); it != items->end(); ++it) {
    if (!ValidKey(it.key(), limits))
      return Bad("bad_key",
                 "keys are 1 to " + std::to_string(limits.maxKeyLength) +
                     " characters of A-Z, a-z, 0-9, '_', '.' and '-'",
                 422);
    Item item;
    if (auto err = ReadItem(it.key(), it.value(), limits, item)) return *err;
    // Nothing is handed out until every entry has passed, so a save is never accepted in part.
    byKey[item.key] = std::move(item);
  }
  std::vector<Item> out;
  out.reserve(byKey.size());
  for (auto& [k, item] : byKey) out.push_back(std::move(item));
  return out;
}

std::variant<std::vector<std::string>, RequestError> ParseKeyList(std::string_view list,
                                                                  const Limits& limits) {
  std::vector<std::string> keys;
  // An empty list is a valid request for no keys; without this line the loop would see one empty
  // key and refuse it.
  if (list.empty()) return keys;
  size_t start = 0;
  for (;;) {
    size_t at = list.find(',', start);
    // For "hp,xp" the first comma is at 2, giving "hp"; start moves to 3, no comma follows, and
    // the rest is "xp". A doubled or trailing comma yields an empty key, which ValidKey refuses.
    std::string_view key = list.substr(start, at == std::string_view::npos ? at : at - start);
    if (!ValidKey(key, limits)) return Bad("bad_key", "the key list holds an invalid key", 422);
    keys.emplace_back(key);
    // Tested after adding, so exactly maxItems keys still pass. Repeated keys are kept and each
    // one counts.
    if (keys.size() > limits.maxItems)
      return Bad("too_many_keys",
                 "a load asks for at most " + std::to_string(limits.maxItems) + " keys", 413);
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return keys;
}

std::variant<std::string, RequestError> ParseSignInBody(std::string_view body,
                                                        const Limits& limits) {
  if (body.size() > limits.maxBodyBytes) return Bad("body_too_large", "the body is too large", 413);
  bool blank = body.find_first_not_of(" \t\r\n") == std::string_view::npos;
  if (blank) return std::string();
  std::optional<json> doc = ParseJson(body);
  if (!doc) return Bad("malformed_json", "the body is not valid JSON");
  if (!doc->is_object()) return Bad("malformed_body", "the body must be a JSON object");
  auto id = doc->find("identity");
  if (id == doc->end()) return std::string();
  // An explicit empty string is an error, since an empty result already means that no identity was
  // given.
  if (!id->is_string() || id->get_ref<const std::string&>().empty())
    return Bad("malformed_body", "\"identity\" must be a non-empty string");
  return id->get<std::string>();
}

json ItemsJson(const std::vector<Item>& items) {
  // Starting from an object makes an empty list come out as {"items": {}} and not as null.
  json out = json::object();
  for (const Item& item : items) {
    json value;
    switch (item.type) {
      case ItemType::String:
        value = item.text;
        break;
      case ItemType::Int: {
        int32_t v = 0;
        // Text that is not a number leaves v at 0.
        std::from_chars(item.text.data(), item.text.data() + item.text.size(), v);
        value = v;
        break;
      }
      case ItemType::Float: {
        float v = 0;
        std::from_chars(item.text.data(), item.text.data() + item.text.size(), v);
        // Widening to double is exact, so a reader that narrows the number again gets the same
        // float, though 0.1 is sent with more digits.
        value = static_cast<double>(v);
        break;
      }
    }
    out[item.key] = {{"type", ItemTypeName(item.type)}, {"value", std::move(value)}};
  }
  return json{{"items", std::move(out)}};
}

std::string FloatText(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the end has to come from r.ptr.
  return std::string(buf, r.ptr);
}

}  // namespace isl::cloud
