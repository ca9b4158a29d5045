// The profile mirrored to an islandfall-cloud server, as the game sets it up
// from its settings files: a new device signed in to game services gets the
// whole profile back.
#include <fstream>

#include "platform/services/HttpCloudSave.hpp"
#include "platform/services/ProfileServices.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "profile/GoogleLoginManager.hpp"
#include "profile/SavePlayerData.hpp"
#include "support/CloudServerProcess.hpp"
#include "support/TestApp.hpp"

namespace isl::test {
namespace {

const char kKey[] = "profile-test-identity-key-42";

/// A device whose data folder names the server and the game-services key.
struct Device {
  TempDir dir;
  std::unique_ptr<Application> app;
  SavePlayerData* data = nullptr;
  Device(const std::string& server, const std::string& setup) {
    std::ofstream(dir.path + "/cloud.json") << "{\"server\": \"" << server << "\"}";
    std::ofstream(dir.path + "/game-services.json")
        << "{\"identityKey\": \"" << kKey << "\", \"latency\": 0.05}";
    AppConfig cfg;
    cfg.dataDir = dir.path;
    app = std::make_unique<Application>(cfg);
    InstallProfileServices(*app);
    app->scenes().Register(0, setup, [this, setup](Scene& s) {
      s.CreateNode("GoogleLoginManager").AddComponent<GoogleLoginManager>();
      data = &s.CreateNode("PlayerData").AddComponent<SavePlayerData>();
      if (setup == "full") {
        ProfileRecord& r = *data;
        r.playerName = "Zoë";
        r.playerID = "P12345678";
        r.coin = 4321, r.rank = 7, r.head = 2, r.shoes = 3, r.pant = 4, r.jacket = 5, r.hat = 6;
        r.GraphicsQuality = 0, r.ColorGrading = 3;
        r.CamSX = 0.11f, r.CamSY = 0.22f, r.AimSX = 0.33f, r.AimSY = 0.44f;
        r.SFX = 0.55f, r.MUSIC = 0.66f;
      }
    });
    app->scenes().LoadSceneNow(0);
  }
  bool FinishStartup() {
    return StepUntilAnswered(*app, [&] {
      return data->started() && data->RunningRoutineCount() == 0 && !data->cloudWritePending();
    });
  }
};

TEST(CloudServerProfile, ANewDeviceGetsAllSeventeenKeysBack) {
  Log::SetEchoToStderr(false);
  LogCapture log;
  TempDir serverDir;
  std::ofstream(serverDir.path + "/identity.key") << kKey;
  CloudServerProcess server(serverDir.path,
                            {"--db", serverDir.path + "/cloud.db", "--identity-key-file",
                             serverDir.path + "/identity.key"});
  ASSERT_TRUE(server.Start()) << server.LogText();

  // The first device: a profile only in memory, which the start-up sequence sends up.
  Device first(server.url(), "full");
  ASSERT_NE(dynamic_cast<HttpCloudSave*>(first.app->GetService<ICloudSave>()), nullptr);
  ASSERT_TRUE(first.FinishStartup()) << server.LogText();
  EXPECT_EQ(log.Count("CLOUD SAVE COMPLETE ✔"), 1);
  EXPECT_EQ(log.Count("✔ LOGIN SUCCESS"), 1);

  // A fresh data folder, signed in as the same game-services user, with nothing local.
  Device fresh(server.url(), "empty");
  ASSERT_TRUE(fresh.FinishStartup()) << server.LogText();
  EXPECT_EQ(fresh.app->GetService<ICloudSave>()->PlayerId(),
            first.app->GetService<ICloudSave>()->PlayerId());
  const ProfileRecord& a = *first.data;
  const ProfileRecord& b = *fresh.data;
  EXPECT_EQ(b.playerName, "Zoë");
  EXPECT_EQ(b.playerID, "P12345678");
  EXPECT_EQ(std::vector<int32_t>({b.coin, b.rank, b.head, b.shoes, b.pant, b.jacket, b.hat,
                                  b.GraphicsQuality, b.ColorGrading}),
            std::vector<int32_t>({a.coin, a.rank, a.head, a.shoes, a.pant, a.jacket, a.hat,
                                  a.GraphicsQuality, a.ColorGrading}));
  EXPECT_EQ(std::vector<float>({b.CamSX, b.CamSY, b.AimSX, b.AimSY, b.SFX, b.MUSIC}),
            std::vector<float>({0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f}));
  EXPECT_FALSE(log.Has("No Cloud Data Found → Using Local"));
  // The merged record reached the local store only when something saved locally.
  EXPECT_FALSE(fresh.app->prefs().HasKey("Coin"));
  Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace isl::test
