// The cloud store in one SQLite file in WAL mode, synchronous=FULL so that a
// save the server has acknowledged survives the process or the machine
// going down. One connection serves the server's threads in turn.
#pragma once

#include <mutex>
#include <string>

#include "CloudStore.hpp"
#include "platform/storage/SqliteDatabase.hpp"

namespace isl::cloud {

class SqliteCloudStore final : public ICloudStore {
 public:
  /// Opens (creating) the file; throws std::runtime_error when it cannot, or
  /// when the file is damaged (a server never starts over an empty copy of
  /// its players' saves: the operator restores or moves the file).
  explicit SqliteCloudStore(std::string path);
  ~SqliteCloudStore() override;

  std::string Describe() const override;
  StoreStatus CreatePlayer(const std::string& player, const std::string& gsUser,
                           const std::string& credentialHash, int64_t now) override;
  StoreStatus AddCredential(const std::string& player, const std::string& credentialHash,
                            int64_t now) override;
  StoreStatus CredentialPlayer(const std::string& credentialHash, std::string& player) override;
  StoreStatus IdentityPlayer(const std::string& gsUser, std::string& player) override;
  StoreStatus PlayerIdentity(const std::string& player, std::string& gsUser) override;
  StoreStatus LinkIdentity(const std::string& player, const std::string& gsUser) override;
  StoreStatus UseNonce(const std::string& nonce, int64_t expires, int64_t now) override;
  StoreStatus OpenSession(const std::string& credentialHash, const std::string& sessionHash,
                          const std::string& player, int64_t expires) override;
  StoreStatus SessionPlayer(const std::string& sessionHash, int64_t now,
                            std::string& player) override;
  StoreStatus SaveItems(const std::string& player, const std::vector<Item>& items,
                        size_t maxItems) override;
  StoreStatus LoadItems(const std::string& player, const std::vector<std::string>* keys,
                        std::vector<Item>& out) override;

 private:
  StoreStatus Error(const char* what);
  /// One value of a single-row, single-column query with text arguments.
  StoreStatus QueryText(const char* sql, std::initializer_list<std::string> args, std::string& out);
  /// Runs a statement with text and integer arguments in order; Conflict on a constraint.
  StoreStatus Exec(const char* sql, std::initializer_list<std::string> texts,
                   std::initializer_list<int64_t> ints = {});

  std::string path_;
  SqliteDatabase db_;
  std::mutex mu_;
};

}  // namespace isl::cloud
