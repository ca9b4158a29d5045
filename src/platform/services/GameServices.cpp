/*
 * Presents the machine's system account as the signed-in user and reads the settings for doing so.
 * Authenticate fills the shared LocalUser in a delayed callback; until that has succeeded,
 * ServerIdentity returns an empty string. In the settings file, a field with an unusable value is
 * warned about and keeps its default while the others still apply.
 */
#include "platform/services/GameServices.hpp"

#include <pwd.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/IdentityToken.hpp"

namespace isl {

LocalUser SystemAccountUser() {
  LocalUser u;
  uid_t uid = getuid();
  std::string login;
  std::string fullName;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no limit, hence the fallback size. The strings in pw
  // point into this buffer, so they are copied out before it goes.
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found) {
    if (found->pw_name) login = found->pw_name;
    // The GECOS field starts with the full name; the rest is office and phone.
    if (found->pw_gecos) {
      fullName = found->pw_gecos;
      // "Ann Lee,Room 4,555" becomes "Ann Lee"; without a comma the whole field is kept.
      fullName = fullName.substr(0, fullName.find(','));
    }
  }
  if (login.empty()) login = "user" + std::to_string(uid);
  u.displayName = fullName.empty() ? login : fullName;
  u.id = "local:" + login + ":" + std::to_string(uid);
  return u;
}

LocalGameServices::LocalGameServices(Application& app, LocalGameServicesSettings settings)
    : app_(app), settings_(settings), user_(std::make_shared<LocalUser>()) {}

void LocalGameServices::Authenticate(std::function<void(bool)> done) {
  // The outcome is fixed now, so changing the settings or activating during the delay does not
  // affect this attempt.
  bool fail = settings_.failAuthenticate || !active_;
  // The callback holds the user by shared pointer and not through this, so it can still run after
  // the service is destroyed.
  app_.PostAfter(settings_.latency, [user = user_, fail, done = std::move(done)] {
    if (fail) {
      *user = LocalUser{};
    } else {
      *user = SystemAccountUser();
      user->authenticated = true;
    }
    if (done) done(!fail);
  });
}

std::string LocalGameServices::ServerIdentity() const {
  if (!user_->authenticated) return {};
  return SignIdentity(identityKey_, user_->id, static_cast<int64_t>(std::time(nullptr)));
}

GameServicesFile LoadGameServicesFile(const std::string& dataDir) {
  GameServicesFile s;
  std::string path = dataDir + "/game-services.json";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return s;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  if (in) buf << in.rdbuf();
  // Exceptions are off and comments are allowed; malformed or empty text gives a discarded value,
  // which is tested below.
  nlohmann::json root = nlohmann::json::parse(buf.str(), nullptr, false, true);
  if (!in || root.is_discarded() || !root.is_object()) {
    Log::Error("game services settings: " + path + " is not a JSON object; using the defaults");
    return s;
  }
  if (auto it = root.find("identityKey"); it != root.end()) {
    if (it->is_string())
      s.identityKey = it->get<std::string>();
    else
      Log::Warning("game services settings: 'identityKey' in " + path + " must be text");
  }
  if (auto it = root.find("latency"); it != root.end()) {
    if (it->is_number() && it->get<double>() >= 0 && it->get<double>() <= 60)
      s.settings.latency = it->get<float>();
    else
      Log::Warning("game services settings: 'latency' in " + path +
                   " must be a number from 0 to 60");
  }
  return s;
}

}  // namespace isl
