// The three links of the lobby's link buttons, read from
// "<data-dir>/links.json". Every key is optional; a missing one keeps its
// built-in value. Example:
//
//   { "rate": "https://play.google.com/store/apps/details?id=com.islandfall.game&hl=en",
//     "more": "https://play.google.com/store/apps/dev?id=islandfall",
//     "feedback": "mailto:support@islandfall.example?subject=Islandfall%20feedback" }
#pragma once

#include <string>

namespace isl {

struct StoreLinks {
  /// The game's store listing, with its store id and a language parameter.
  std::string rate = "https://play.google.com/store/apps/details?id=com.islandfall.game&hl=en";
  /// The maker's developer page on the same store.
  std::string more = "https://play.google.com/store/apps/dev?id=islandfall";
  /// A mail to the maker's support mailbox.
  std::string feedback = "mailto:support@islandfall.example?subject=Islandfall%20feedback";
};

/// "<dataDir>/links.json".
std::string StoreLinksPath(const std::string& dataDir);

/// Reads the file. A missing file gives the built-in links silently; a file
/// that cannot be parsed, or a key that is not text, is logged and keeps the
/// built-in value (the file is never rewritten).
StoreLinks LoadStoreLinks(const std::string& path);

}  // namespace isl
