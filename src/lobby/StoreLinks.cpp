/*
 * Reads the link settings into a struct that already holds the built-in links and overwrites only
 * the entries that pass their checks, so one bad key does not affect the others.
 */
#include "lobby/StoreLinks.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"

namespace isl {

std::string StoreLinksPath(const std::string& dataDir) {
  return (std::filesystem::path(dataDir) / "links.json").string();
}

StoreLinks LoadStoreLinks(const std::string& path) {
  StoreLinks links;
  // With an error code the check does not throw; a path that cannot be examined counts as missing.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return links;
  std::ifstream in(path);
  // Exceptions are switched off, so malformed or empty text gives a discarded value, tested next.
  nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    Log::Warning("store links: " + path + " is not a JSON object; using the built-in links");
    return links;
  }
  auto take = [&](const char* key, std::string& out) {
    auto it = root.find(key);
    if (it == root.end()) return;
    if (!it->is_string()) {
      Log::Warning(std::string("store links: '") + key + "' in " + path +
                   " must be text; using its built-in link");
      return;
    }
    out = it->get<std::string>();
  };
  take("rate", links.rate);
  take("more", links.more);
  take("feedback", links.feedback);
  return links;
}

}  // namespace isl
