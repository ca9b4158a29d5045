// The cloud save on an islandfall-cloud server, over HTTP. Requests run one
// at a time on a worker thread of their own, in the order they were made,
// with the settings' timeouts; each result completes its Future on the game
// thread in a later frame, so a slow or unreachable server never stalls a
// frame. A failed request logs one warning line and completes with a failed
// Status, as the embedded store's failures do.
//
// Sign-in uses the device's credential, kept in <data-dir>/cloud-account.json
// for that server (created at the first sign-in). When the game-services
// user is signed in, the sign-in carries the platform's signed statement of
// that user, so the server links the account to the user, or hands this
// device the user's existing account (a new device gets its save back).
// Neither the credential nor a session ever reaches the log.
#pragma once

#include <memory>
#include <string>

#include "platform/services/CloudSave.hpp"
#include "platform/services/CloudSettings.hpp"

namespace isl {

class Application;

class HttpCloudSave final : public ICloudSave {
 public:
  /// `accountPath` empty: CloudAccountPath(app.dataDir()).
  HttpCloudSave(Application& app, CloudSettings settings, std::string accountPath = {});
  ~HttpCloudSave() override;

  const CloudSettings& settings() const;

  Future<Status> InitializeAsync() override;
  bool IsSignedIn() const override;
  Future<Status> SignInAnonymouslyAsync() override;
  std::string PlayerId() const override;
  Future<Status> SaveAsync(CloudData data) override;
  Future<CloudLoadResult> LoadAsync(std::set<std::string> keys) override;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace isl
