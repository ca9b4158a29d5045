// Where the cloud save server keeps players, their credentials, sessions,
// game-services links and items. The server holds no state of its own beyond
// rate limits, so any number of servers can share one store. Secrets reach a
// store only as SHA-256 hashes. Every operation is one transaction and safe
// to call from several threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CloudRequest.hpp"

namespace isl::cloud {

enum class StoreCode { Ok, NotFound, Conflict, TooManyItems, Unavailable };

struct StoreStatus {
  StoreCode code = StoreCode::Ok;
  std::string message;
  bool ok() const { return code == StoreCode::Ok; }
  static StoreStatus Ok() { return {}; }
  static StoreStatus Fail(StoreCode c, std::string m) { return {c, std::move(m)}; }
};

class ICloudStore {
 public:
  virtual ~ICloudStore() = default;
  /// What and where the store is, for the start-up line ("sqlite /var/cloud.db").
  virtual std::string Describe() const = 0;

  /// A new player with its first credential, linked to `gsUser` unless that is
  /// "" (Conflict when the user is linked already).
  virtual StoreStatus CreatePlayer(const std::string& player, const std::string& gsUser,
                                   const std::string& credentialHash, int64_t now) = 0;
  /// Another device's credential for an existing player.
  virtual StoreStatus AddCredential(const std::string& player, const std::string& credentialHash,
                                    int64_t now) = 0;
  /// The player a credential belongs to (NotFound when none).
  virtual StoreStatus CredentialPlayer(const std::string& credentialHash, std::string& player) = 0;
  /// The player linked to a game-services user (NotFound when none).
  virtual StoreStatus IdentityPlayer(const std::string& gsUser, std::string& player) = 0;
  /// The game-services user linked to a player ("" when none).
  virtual StoreStatus PlayerIdentity(const std::string& player, std::string& gsUser) = 0;
  /// Links a user to a player with none (Conflict when either is linked already).
  virtual StoreStatus LinkIdentity(const std::string& player, const std::string& gsUser) = 0;
  /// Records a signed statement's nonce until `expires` (Conflict when seen before).
  virtual StoreStatus UseNonce(const std::string& nonce, int64_t expires, int64_t now) = 0;
  /// The credential's session from now on; its previous session stops working.
  virtual StoreStatus OpenSession(const std::string& credentialHash, const std::string& sessionHash,
                                  const std::string& player, int64_t expires) = 0;
  /// The player of a live session (NotFound when unknown, replaced or expired).
  virtual StoreStatus SessionPlayer(const std::string& sessionHash, int64_t now,
                                    std::string& player) = 0;
  /// Writes the items all or none; TooManyItems when the player would hold more than `maxItems`.
  virtual StoreStatus SaveItems(const std::string& player, const std::vector<Item>& items,
                                size_t maxItems) = 0;
  /// The player's items, only `keys` when given, sorted by key.
  virtual StoreStatus LoadItems(const std::string& player, const std::vector<std::string>* keys,
                                std::vector<Item>& out) = 0;
};

}  // namespace isl::cloud
