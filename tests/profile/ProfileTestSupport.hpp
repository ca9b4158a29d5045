// A headless application with the embedded cloud save registered and a
// scene holding the profile store on "PlayerData".
#pragma once

#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "platform/scene/Scene.hpp"
#include "platform/services/EmbeddedCloudSave.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "profile/SavePlayerData.hpp"
#include "support/TestApp.hpp"

namespace isl::test {

inline bool IsPlayerId(const std::string& id) {
  return std::regex_match(id, std::regex("P[1-9][0-9]{7}"));
}

class ProfileFixture : public AppFixture {
 protected:
  ProfileFixture() {
    EmbeddedCloudSettings s;
    s.latency = 0.05f;
    cloud = std::make_shared<EmbeddedCloudSave>(*app, s);
    app->SetService<ICloudSave>(cloud);
  }

  /// Loads a scene with "PlayerData"; `setup` runs on the new instance before
  /// the scene activates (as fields set on the scene object).
  SavePlayerData& LoadProfileScene(std::function<void(SavePlayerData&)> setup = {},
                                   std::function<void(Scene&)> more = {}) {
    data = nullptr;
    LoadScene([this, setup, more](Scene& s) {
      SceneNode& n = s.CreateNode("PlayerData");
      data = &n.AddComponent<SavePlayerData>();
      if (setup) setup(*data);
      if (more) more(s);
    });
    return *data;
  }
  /// Steps until the start-up sequence and its cloud writes have ended.
  bool FinishStartup(int maxFrames = 300) {
    return StepUntil(
        [&] {
          return data->started() && data->RunningRoutineCount() == 0 && !data->cloudWritePending();
        },
        maxFrames);
  }
  PreferenceStore& prefs() { return app->prefs(); }
  /// A fresh reader of the file, to see what reached storage.
  std::unique_ptr<PreferenceStore> StoredPrefs() {
    return std::make_unique<PreferenceStore>(dir.path + "/prefs.sqlite");
  }
  std::string CloudText(const std::string& key) {
    auto items = cloud->StoredItems();
    auto it = items.find(key);
    return it == items.end() ? std::string("<absent>") : it->second.Text();
  }

  std::shared_ptr<EmbeddedCloudSave> cloud;
  SavePlayerData* data = nullptr;
};

}  // namespace isl::test
