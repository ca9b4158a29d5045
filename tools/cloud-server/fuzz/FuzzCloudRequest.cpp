// libFuzzer target: every reader of request input, on arbitrary bytes. The
// first byte picks the reader; the rest is its input. Whatever is accepted
// must be within the limits and must survive a write and a read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "CloudRequest.hpp"

using namespace isl::cloud;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckItems(const std::vector<Item>& items, const Limits& limits) {
  Check(items.size() <= limits.maxItems);
  for (const Item& item : items) {
    Check(ValidKey(item.key, limits));
    if (item.type == ItemType::String) Check(item.text.size() <= limits.maxValueBytes);
  }
  // What a load would send back parses again to the same items.
  std::string body = ItemsJson(items).dump();
  auto again = ParseSaveBody(
      body, Limits{limits.maxKeyLength, limits.maxValueBytes, limits.maxItems, body.size() + 1});
  Check(std::holds_alternative<std::vector<Item>>(again));
  Check(std::get<std::vector<Item>>(again) == items);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Limits limits;
  limits.maxBodyBytes = 4096;
  limits.maxItems = 16;
  limits.maxValueBytes = 256;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {
      auto r = ParseSaveBody(input, limits);
      if (auto* items = std::get_if<std::vector<Item>>(&r)) CheckItems(*items, limits);
      break;
    }
    case 1: {
      auto r = ParseKeyList(input, limits);
      if (auto* keys = std::get_if<std::vector<std::string>>(&r))
        for (const auto& k : *keys) Check(ValidKey(k, limits));
      break;
    }
    case 2: {
      auto r = ParseSignInBody(input, limits);
      if (auto* id = std::get_if<std::string>(&r)) Check(id->size() <= input.size());
      break;
    }
    case 3: {
      auto token = ParseBearer(input);
      if (token) Check(token->size() == 64);
      break;
    }
  }
  return 0;
}
