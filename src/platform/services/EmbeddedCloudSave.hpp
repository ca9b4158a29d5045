// The cloud save kept on this machine: a SQLite database (by default
// <data-dir>/cloud.sqlite) that plays the server. The anonymous account is
// created at the first sign-in and remembered in the database, so later runs
// sign in to the same account. Each operation completes after a configurable
// latency (unscaled seconds) on the game thread, and each can be made to fail
// so that every outcome of its callers can be exercised.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/services/CloudSave.hpp"

namespace isl {

class Application;

struct EmbeddedCloudSettings {
  /// Seconds from a call to its completion; the server applies a write when it completes.
  float latency = 0.15f;
  bool failInitialize = false;
  bool failSignIn = false;
  bool failSave = false;
  bool failLoad = false;
  /// Keys whose items a read returns unreadable (as a damaged record would be).
  std::set<std::string> corruptKeys;
};

class EmbeddedCloudSave final : public ICloudSave {
 public:
  /// `path` empty: <data-dir>/cloud.sqlite.
  explicit EmbeddedCloudSave(Application& app, EmbeddedCloudSettings settings = {},
                             std::string path = {});
  ~EmbeddedCloudSave() override;

  /// Read when a call is made: change it between calls to vary latency or failures.
  EmbeddedCloudSettings& settings();
  const std::string& path() const;

  Future<Status> InitializeAsync() override;
  bool IsSignedIn() const override;
  Future<Status> SignInAnonymouslyAsync() override;
  std::string PlayerId() const override;
  Future<Status> SaveAsync(CloudData data) override;
  Future<CloudLoadResult> LoadAsync(std::set<std::string> keys) override;

  // Server-side access, at once and without failures (tools and test setup):
  /// Every item of the device's account (empty before its first sign-in).
  std::map<std::string, CloudItem> StoredItems() const;
  /// Writes entries to the device's account, creating the account if needed.
  bool Store(const CloudData& data);
  /// The device's account id, "" before the first sign-in.
  std::string DeviceAccount() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace isl
