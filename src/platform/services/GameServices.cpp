#include "platform/services/GameServices.hpp"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/app/Application.hpp"

namespace isl {

LocalUser SystemAccountUser() {
  LocalUser u;
  uid_t uid = getuid();
  std::string login;
  std::string fullName;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found) {
    if (found->pw_name) login = found->pw_name;
    // The GECOS field starts with the full name; the rest is office and phone.
    if (found->pw_gecos) {
      fullName = found->pw_gecos;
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
  bool fail = settings_.failAuthenticate || !active_;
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

}  // namespace isl
