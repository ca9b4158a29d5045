#include "profile/SavePlayerData.hpp"

#include <set>
#include <stdexcept>
#include <variant>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/storage/PreferenceStore.hpp"

namespace isl {

namespace {

using StringField = std::string ProfileRecord::*;
using IntField = int32_t ProfileRecord::*;
using FloatField = float ProfileRecord::*;

struct KeyedField {
  const char* key;
  std::variant<StringField, IntField, FloatField> field;
};

// The preference keys in the order they are written and read.
const KeyedField kLocalKeys[] = {
    {"Coin", &ProfileRecord::coin},         {"Rank", &ProfileRecord::rank},
    {"Head", &ProfileRecord::head},         {"Shoes", &ProfileRecord::shoes},
    {"Pant", &ProfileRecord::pant},         {"Jacket", &ProfileRecord::jacket},
    {"Hat", &ProfileRecord::hat},           {"GQ", &ProfileRecord::GraphicsQuality},
    {"CG", &ProfileRecord::ColorGrading},   {"CamSX", &ProfileRecord::CamSX},
    {"CamSY", &ProfileRecord::CamSY},       {"AimSX", &ProfileRecord::AimSX},
    {"AimSY", &ProfileRecord::AimSY},       {"SFX", &ProfileRecord::SFX},
    {"MUSIC", &ProfileRecord::MUSIC},       {"PlayerName", &ProfileRecord::playerName},
    {"PlayerID", &ProfileRecord::playerID},
};

// The cloud copy: its own order, and its own names for the two settings.
const KeyedField kCloudKeys[] = {
    {"PlayerName", &ProfileRecord::playerName},
    {"PlayerID", &ProfileRecord::playerID},
    {"Coin", &ProfileRecord::coin},
    {"Rank", &ProfileRecord::rank},
    {"Head", &ProfileRecord::head},
    {"Shoes", &ProfileRecord::shoes},
    {"Pant", &ProfileRecord::pant},
    {"Jacket", &ProfileRecord::jacket},
    {"Hat", &ProfileRecord::hat},
    {"GraphicsQuality", &ProfileRecord::GraphicsQuality},
    {"ColorGrading", &ProfileRecord::ColorGrading},
    {"CamSX", &ProfileRecord::CamSX},
    {"CamSY", &ProfileRecord::CamSY},
    {"AimSX", &ProfileRecord::AimSX},
    {"AimSY", &ProfileRecord::AimSY},
    {"SFX", &ProfileRecord::SFX},
    {"MUSIC", &ProfileRecord::MUSIC},
};

const char kCloudReadFailed[] = "No Cloud Data Found → Using Local";

}  // namespace

const std::vector<std::string>& SavePlayerData::CloudKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const auto& e : kCloudKeys) k.push_back(e.key);
    return k;
  }();
  return keys;
}

void SavePlayerData::Start() {
  StartRoutine(StartupSequence());
}

// Start-up: initialise, sign in, take the cloud copy, then read the local
// store over it (a key held locally wins, a missing one keeps the cloud's
// value) and send the merged record back. Failures to start or sign in end
// the sequence through the runtime's error log; the profile stays local.
TimedRoutine SavePlayerData::StartupSequence() {
  if (!app().GetService<ICloudSave>()) {
    Log::Warning("SavePlayerData: no cloud save service; the profile stays on this device");
    co_return;
  }
  // Awaited futures and routines are named locals: GCC 12 mishandles
  // temporaries with destructors inside co_await expressions.
  Future<Status> init = app().GetService<ICloudSave>()->InitializeAsync();
  Status st = co_await init;
  if (st.ok && !app().GetService<ICloudSave>()->IsSignedIn()) {
    Future<Status> signIn = app().GetService<ICloudSave>()->SignInAnonymouslyAsync();
    st = co_await signIn;
    if (!st.ok) st.message = "anonymous sign-in failed: " + st.message;
  } else if (!st.ok) {
    st.message = "cloud services failed to start: " + st.message;
  }
  if (!st.ok) {
    // The game carries on with the local copy: load it now, so that a save
    // made later never writes defaults over values that were never read.
    if (!loaded) LoadLocal();
    throw std::runtime_error(st.message);
  }
  cloudReady = true;
  TimedRoutine read = LoadFromCloud();
  co_await read;
  LoadLocal();
  loaded = true;
  TimedRoutine write = SaveToCloud();
  co_await write;
}

void SavePlayerData::SaveLocal() {
  PreferenceStore& prefs = app().prefs();
  ProfileRecord& r = *this;
  for (const auto& e : kLocalKeys) {
    std::visit(
        [&](auto f) {
          using T = std::decay_t<decltype(r.*f)>;
          if constexpr (std::is_same_v<T, std::string>)
            prefs.SetString(e.key, r.*f);
          else if constexpr (std::is_same_v<T, int32_t>)
            prefs.SetInt(e.key, r.*f);
          else
            prefs.SetFloat(e.key, r.*f);
        },
        e.field);
  }
  prefs.Flush();
}

void SavePlayerData::LoadLocal() {
  PreferenceStore& prefs = app().prefs();
  ProfileRecord& r = *this;
  for (const auto& e : kLocalKeys) {
    std::visit(
        [&](auto f) {
          using T = std::decay_t<decltype(r.*f)>;
          if constexpr (std::is_same_v<T, std::string>) {
            std::string def = r.*f;
            // A profile without an id gets a fresh one in memory; the store
            // sees it with the next local save.
            if (f == &ProfileRecord::playerID && def.empty()) def = GeneratePlayerID();
            r.*f = prefs.GetString(e.key, def);
          } else if constexpr (std::is_same_v<T, int32_t>) {
            r.*f = prefs.GetInt(e.key, r.*f);
          } else {
            r.*f = prefs.GetFloat(e.key, r.*f);
          }
        },
        e.field);
  }
  loaded = true;
}

std::string SavePlayerData::GeneratePlayerID() {
  return "P" + std::to_string(app().random().Range(10000000, 99999999));
}

CloudData SavePlayerData::CloudRecord() const {
  CloudData data;
  const ProfileRecord& r = *this;
  for (const auto& e : kCloudKeys)
    std::visit([&](auto f) { data.emplace_back(e.key, CloudValue(r.*f)); }, e.field);
  return data;
}

bool SavePlayerData::ApplyCloudItems(const std::map<std::string, CloudItem>& items) {
  ProfileRecord& r = *this;
  for (const auto& e : kCloudKeys) {
    auto it = items.find(e.key);
    if (it == items.end()) continue;
    const CloudItem& item = it->second;
    bool ok = std::visit(
        [&](auto f) {
          using T = std::decay_t<decltype(r.*f)>;
          std::optional<T> v;
          CloudItem::Kind want = CloudItem::Kind::String;
          if constexpr (std::is_same_v<T, std::string>) {
            v = item.AsString();
          } else if constexpr (std::is_same_v<T, int32_t>) {
            v = ParseCloudInt(item.Text());
            want = CloudItem::Kind::Int;
          } else {
            v = ParseCloudFloat(item.Text());
            want = CloudItem::Kind::Float;
          }
          if (v && item.kind() != want)
            Log::Warning(std::string("SavePlayerData: the cloud's '") + e.key +
                         "' is stored with another type; its text is used");
          if (v) r.*f = *v;
          return v.has_value();
        },
        e.field);
    if (!ok) return false;
  }
  return true;
}

TimedRoutine SavePlayerData::LoadFromCloud() {
  bool failed = false;
  try {
    ICloudSave* cloud = app().GetService<ICloudSave>();
    if (!cloud) throw std::runtime_error("no cloud save service");
    std::set<std::string> keys(CloudKeys().begin(), CloudKeys().end());
    Future<CloudLoadResult> request = cloud->LoadAsync(std::move(keys));
    CloudLoadResult result = co_await request;
    failed = !result.status.ok || !ApplyCloudItems(result.items);
  } catch (...) {
    failed = true;
  }
  if (failed) Log::Message(kCloudReadFailed);
}

std::shared_ptr<SavePlayerData::WriteResult> SavePlayerData::QueueCloudWrite() {
  auto result = std::make_shared<WriteResult>();
  // The latest values replace any not yet sent.
  writes_->next = CloudRecord();
  if (!node().activeInHierarchy()) {
    // Nothing can send now; the values go out with the next write.
    result->done = true;
    result->status = Status::Fail("the profile object is inactive");
    return result;
  }
  writes_->nextWaiters.push_back(result);
  if (!writes_->sending) StartRoutine(SendCloudWrites(writes_));
  return result;
}

TimedRoutine SavePlayerData::SendCloudWrites(std::shared_ptr<WriteQueue> queue) {
  // Whatever ends this routine (its object deactivated or destroyed), the
  // queue can start a new sender and no caller waits for ever.
  struct Sender {
    std::shared_ptr<WriteQueue> q;
    std::vector<std::shared_ptr<WriteResult>> inFlight;
    ~Sender() {
      q->sending = false;
      auto abandon = [](std::vector<std::shared_ptr<WriteResult>>& v) {
        for (auto& w : v)
          if (!w->done) {
            w->done = true;
            w->status = Status::Fail("cloud write abandoned");
          }
        v.clear();
      };
      abandon(inFlight);
      abandon(q->nextWaiters);
    }
  } sender{queue, {}};
  queue->sending = true;
  while (queue->next) {
    CloudData data = std::move(*queue->next);
    queue->next.reset();
    sender.inFlight = std::move(queue->nextWaiters);
    queue->nextWaiters.clear();
    Status st = Status::Fail("no cloud save service");
    if (ICloudSave* cloud = app().GetService<ICloudSave>()) {
      Future<Status> sent = cloud->SaveAsync(std::move(data));
      queue->inFlight = sent;
      st = co_await sent;
    }
    for (auto& w : sender.inFlight) {
      w->status = st;
      w->done = true;
    }
    sender.inFlight.clear();
    if (st.ok) Log::Message("CLOUD SAVE COMPLETE ✔");
  }
}

void SavePlayerData::OnDestroy() {
  if (!cloudReady || !writes_->next) return;
  DrainWithoutOwner(app(), writes_);
}

void SavePlayerData::DrainWithoutOwner(Application& app, std::shared_ptr<WriteQueue> queue) {
  // Writes land in the order they were sent: wait for the one under way.
  if (queue->inFlight && !queue->inFlight->ready()) {
    Future<Status> busy = *queue->inFlight;
    busy.OnReady([&app, queue](const Status&) { DrainWithoutOwner(app, queue); });
    return;
  }
  queue->inFlight.reset();
  if (!queue->next) return;
  ICloudSave* cloud = app.GetService<ICloudSave>();
  if (!cloud) return;
  CloudData data = std::move(*queue->next);
  queue->next.reset();
  auto waiters = std::move(queue->nextWaiters);
  queue->nextWaiters.clear();
  Future<Status> sent = cloud->SaveAsync(std::move(data));
  queue->inFlight = sent;
  sent.OnReady([&app, queue, waiters](const Status& st) {
    for (auto& w : waiters) {
      w->status = st;
      w->done = true;
    }
    if (st.ok) Log::Message("CLOUD SAVE COMPLETE ✔");
    DrainWithoutOwner(app, queue);
  });
}

bool SavePlayerData::cloudWritePending() const {
  return writes_->sending || writes_->next.has_value();
}

TimedRoutine SavePlayerData::SaveToCloud() {
  if (!cloudReady || !app().GetService<ICloudSave>()) co_return;
  std::shared_ptr<WriteResult> result = QueueCloudWrite();
  while (!result->done) co_await NextFrame();
  if (!result->status.ok) throw std::runtime_error("cloud save failed: " + result->status.message);
}

void SavePlayerData::StartCloudWrite() {
  // Started and not awaited: a failure here is not reported; the local save stands.
  if (cloudReady && app().GetService<ICloudSave>()) QueueCloudWrite();
}

void SavePlayerData::save() {
  SaveLocal();
  StartCloudWrite();
}
void SavePlayerData::SaveSetting() {
  save();
}
void SavePlayerData::SaveCoin() {
  save();
}
void SavePlayerData::SaveRank() {
  save();
}

void SavePlayerData::load() {
  LoadLocal();
  loaded = true;
}

void SavePlayerData::SavePlayerName(const std::string& name) {
  // A name confirmed before the profile was read must not reset the rest of it.
  if (!loaded) LoadLocal();
  playerName = name;
  if (playerID.empty()) playerID = GeneratePlayerID();
  SaveLocal();
  StartCloudWrite();
  Log::Message("Player Name Saved: " + name);
}

}  // namespace isl
