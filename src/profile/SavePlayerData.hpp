// SavePlayerData: the scene's profile store, on the object "PlayerData". It
// keeps the ProfileRecord in public fields that the game edits in place, saves
// and loads it through the PreferenceStore, and mirrors it to the cloud save
// (see the start-up sequence in SavePlayerData.cpp).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.hpp"
#include "platform/services/CloudSave.hpp"
#include "platform/time/TimedRoutine.hpp"
#include "profile/ProfileRecord.hpp"

namespace isl {

class SavePlayerData : public Behaviour, public ProfileRecord {
 public:
  ISL_CLONEABLE(SavePlayerData)
  SavePlayerData() = default;
  /// A copy takes the record; its flags and cloud state start afresh.
  SavePlayerData(const SavePlayerData& o) : Behaviour(o), ProfileRecord(o) {}

  /// Starts the cloud start-up sequence.
  void Start() override;
  /// Hands values saved but not yet sent to the cloud service, so a save made
  /// just before a scene change still reaches the cloud.
  void OnDestroy() override;

  /// Writes the whole record to the preference store and flushes it.
  void SaveLocal();
  /// Reads the record; a missing key leaves its field as it is.
  void LoadLocal();
  /// "P" followed by 8 digits; not stored.
  std::string GeneratePlayerID();

  /// Sends the record as it is now. Completes once the cloud holds these values
  /// or newer ones, or at once when the cloud is not ready; throws when the
  /// write carrying them failed.
  TimedRoutine SaveToCloud();
  /// Takes the cloud copy into the fields; never fails outward.
  TimedRoutine LoadFromCloud();

  // Local save, then a cloud write started without waiting. One behaviour;
  // callers pick the name that fits what they changed.
  void save();
  void SaveSetting();
  void SaveCoin();
  void SaveRank();

  void load();
  bool isLoaded() const { return loaded; }
  /// Sets the name, gives the profile an id if it has none, saves locally and to the cloud.
  void SavePlayerName(const std::string& name);

  /// Whether the cloud services are initialised and a player is signed in.
  bool isCloudReady() const { return cloudReady; }
  /// The record under the cloud's keys, in the cloud's order.
  CloudData CloudRecord() const;
  /// Whether a cloud write is being sent or waiting to be.
  bool cloudWritePending() const;

  /// The keys of the cloud copy, in order.
  static const std::vector<std::string>& CloudKeys();

 private:
  struct WriteResult {
    bool done = false;
    Status status;
  };
  /// Cloud writes go out one at a time; values saved meanwhile wait as one
  /// pending write that the latest save replaces, so an early slow write can
  /// never land after a later one.
  struct WriteQueue {
    bool sending = false;
    std::optional<CloudData> next;
    std::vector<std::shared_ptr<WriteResult>> nextWaiters;
    /// The write being sent, so a hand-off can wait for it before sending more.
    std::optional<Future<Status>> inFlight;
  };

  TimedRoutine StartupSequence();
  /// Queues the record and makes sure the sender runs; returns the write's result slot.
  std::shared_ptr<WriteResult> QueueCloudWrite();
  TimedRoutine SendCloudWrites(std::shared_ptr<WriteQueue> queue);
  /// Sends what the queue still holds without an owner: after the write in
  /// flight has landed, one write after another, until the queue is empty.
  static void DrainWithoutOwner(Application& app, std::shared_ptr<WriteQueue> queue);
  void StartCloudWrite();
  /// Applies the items in cloud-key order; false at the first that cannot be read.
  bool ApplyCloudItems(const std::map<std::string, CloudItem>& items);

  bool loaded = false;
  bool cloudReady = false;
  std::shared_ptr<WriteQueue> writes_ = std::make_shared<WriteQueue>();
};

}  // namespace isl
