// Which cloud save the game uses, read from "<data-dir>/cloud.json". With no
// file, or no "server" in it, the embedded store serves. Example:
//
//   { "server": "http://127.0.0.1:8787", "timeoutSeconds": 5 }
//
// The account the game signs in with on that server is kept beside it, in
// "<data-dir>/cloud-account.json" (readable by this user only), one account
// per server address: {"accounts": {"<server>": {"playerId", "credential"}}}.
#pragma once

#include <string>

namespace isl {

struct CloudSettings {
  /// "http://host:port" or "https://host:port"; empty: the embedded store.
  std::string server;
  /// Longest wait for the server to connect, and for each read and write.
  float timeoutSeconds = 5.0f;
};

std::string CloudSettingsPath(const std::string& dataDir);
std::string CloudAccountPath(const std::string& dataDir);

/// Reads the file; a missing file gives the defaults, a bad value logs a line and keeps its
/// default.
CloudSettings LoadCloudSettings(const std::string& path);

/// Whether `url` is an http or https address with a host (and an optional
/// port and no path); `why` says what is wrong when it is not.
bool ValidServerAddress(const std::string& url, std::string* why = nullptr);

}  // namespace isl
