// Game-services sign-in: authenticates the local user with the platform's
// social layer and reports the user's display name and id. The outcome comes
// back through a callback on the game thread, a later frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace isl {

class Application;

struct LocalUser {
  std::string displayName;
  std::string id;
  bool authenticated = false;
};

class IGameServices {
 public:
  virtual ~IGameServices() = default;
  /// Makes this platform the active social platform.
  virtual void Activate() = 0;
  virtual bool active() const = 0;
  /// Authenticates the local user; `done(success)` runs on the game thread.
  virtual void Authenticate(std::function<void(bool)> done) = 0;
  virtual const LocalUser& localUser() const = 0;
  /// A fresh signed statement of the signed-in user for the game's own
  /// servers (see IdentityToken.hpp); "" when no user is signed in or this
  /// platform cannot sign.
  virtual std::string ServerIdentity() const { return {}; }
};

struct LocalGameServicesSettings {
  /// Seconds (unscaled) before the callback runs.
  float latency = 0.2f;
  bool failAuthenticate = false;
};

/// The stand-in's settings file, "<data-dir>/game-services.json", e.g.
/// { "identityKey": "...", "latency": 0.2 }; a missing file gives the defaults.
struct GameServicesFile {
  LocalGameServicesSettings settings;
  /// The key that signs the user's statements for the cloud server (the
  /// server is started with the same key); empty: no statements.
  std::string identityKey;
};
GameServicesFile LoadGameServicesFile(const std::string& dataDir);

/// Signs in the user of this machine's system account: the display name is
/// the account's full name (its login name when that is empty), the id is
/// derived from the login name and user number.
class LocalGameServices final : public IGameServices {
 public:
  explicit LocalGameServices(Application& app, LocalGameServicesSettings settings = {});

  LocalGameServicesSettings& settings() { return settings_; }
  /// The key statements of the user are signed with ("" : none are).
  void SetIdentityKey(std::string key) { identityKey_ = std::move(key); }

  void Activate() override { active_ = true; }
  bool active() const override { return active_; }
  void Authenticate(std::function<void(bool)> done) override;
  const LocalUser& localUser() const override { return *user_; }
  std::string ServerIdentity() const override;

 private:
  Application& app_;
  LocalGameServicesSettings settings_;
  std::string identityKey_;
  bool active_ = false;
  std::shared_ptr<LocalUser> user_;
};

/// The system account's user as the platform would report it.
LocalUser SystemAccountUser();

}  // namespace isl
