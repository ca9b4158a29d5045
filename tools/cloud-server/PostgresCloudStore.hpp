// The cloud store in a PostgreSQL database, for more players than one file
// holds and for several servers at once: every server connects to the same
// database, and the database alone decides (row locks, unique keys) what two
// servers racing on one player get. A lost connection is reopened on the next
// operation. One connection serves this server's threads in turn.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "CloudStore.hpp"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace isl::cloud {

class PostgresCloudStore final : public ICloudStore {
 public:
  /// Connects and creates the tables when missing; throws std::runtime_error when it cannot.
  explicit PostgresCloudStore(std::string conninfo);
  ~PostgresCloudStore() override;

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
  struct Result;
  bool Connected();
  /// Runs `sql` with text parameters; the result (or the failure) of one statement.
  StoreStatus Run(const char* sql, const std::vector<std::string>& params, Result* out = nullptr);
  StoreStatus QueryText(const char* sql, const std::vector<std::string>& params,
                        std::string& value);

  std::string conninfo_;
  std::string describe_;
  PGconn* conn_ = nullptr;
  std::mutex mu_;
};

}  // namespace isl::cloud
