/*
 * Locates and reads the JSON settings of the cloud save. Loading starts from the defaults and
 * replaces a field once its value has passed its check, so a bad server does not stop the timeout
 * from being read. ValidServerAddress judges the address, and its reason goes into the log line.
 */
#include "platform/services/CloudSettings.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.hpp"

namespace isl {

using nlohmann::json;

std::string CloudSettingsPath(const std::string& dataDir) {
  return dataDir + "/cloud.json";
}

std::string CloudAccountPath(const std::string& dataDir) {
  return dataDir + "/cloud-account.json";
}

bool ValidServerAddress(const std::string& url, std::string* why) {
  auto fail = [&](const char* w) {
    if (why) *why = w;
    return false;
  };
  std::string rest;
  if (url.rfind("http://", 0) == 0)
    rest = url.substr(7);
  else if (url.rfind("https://", 0) == 0)
    rest = url.substr(8);
  else
    return fail("it must start with http:// or https://");
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.empty()) return fail("it names no host");
  // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
  // spaces.
  for (char c : rest)
    if (c == '/' || c == '?' || c == '#' || c == '@' || static_cast<unsigned char>(c) <= ' ')
      return fail("it must be a bare host and port, with no path, user or spaces");
  size_t colon = rest.rfind(':');
  // A ']' marks a bracketed IPv6 host such as [::1], whose last colon need not start a port.
  if (colon != std::string::npos && rest.find(']') == std::string::npos) {
    std::string port = rest.substr(colon + 1);
    // The length and digit tests come before stoi, so it sees one to five digits and cannot throw.
    // "99999" gets that far and fails the range test.
    if (colon == 0 || port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) == 0 ||
        std::stoi(port) > 65535)
      return fail("its port must be a number from 1 to 65535");
  }
  return true;
}

CloudSettings LoadCloudSettings(const std::string& path) {
  CloudSettings s;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return s;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  if (in) buf << in.rdbuf();
  if (!in) {
    Log::Error("cloud settings: cannot read " + path + "; using the embedded cloud save");
    return s;
  }
  json root = json::parse(buf.str(), nullptr, /*allow_exceptions=*/false,
                          /*ignore_comments=*/true);
  if (root.is_discarded() || !root.is_object()) {
    Log::Error("cloud settings: " + path +
               " is not a JSON object; using the embedded cloud save (the file is left as it is)");
    return s;
  }
  if (auto it = root.find("server"); it != root.end()) {
    std::string why;
    if (!it->is_string())
      Log::Error("cloud settings: 'server' in " + path +
                 " must be text; using the embedded cloud save");
    else if (!it->get_ref<const std::string&>().empty() &&
             !ValidServerAddress(it->get<std::string>(), &why))
      Log::Error("cloud settings: 'server' in " + path + " is not a server address (" + why +
                 "); using the embedded cloud save");
    else
      s.server = it->get<std::string>();
    // With and without the slash must give the same text, since accounts are kept per server
    // address.
    if (!s.server.empty() && s.server.back() == '/') s.server.pop_back();
  }
  if (auto it = root.find("timeoutSeconds"); it != root.end()) {
    // Anything but a number becomes -1, which fails the range test and so shares its warning.
    double v = it->is_number() ? it->get<double>() : -1;
    if (v >= 0.05 && v <= 120)
      s.timeoutSeconds = static_cast<float>(v);
    else
      Log::Warning("cloud settings: 'timeoutSeconds' in " + path +
                   " must be a number from 0.05 to 120; using 5");
  }
  return s;
}

}  // namespace isl
