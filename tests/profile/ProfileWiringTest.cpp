// The game's scenes carry the profile objects, and the program registers the
// services they use: a headless run of the lobby mirrors the profile to
// <data-dir>/cloud.sqlite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "content/Scenes.hpp"
#include "platform/app/Application.hpp"
#include "platform/services/EmbeddedCloudSave.hpp"
#include "profile/GoogleLoginManager.hpp"
#include "profile/NameSetupUI.hpp"
#include "profile/SavePlayerData.hpp"
#include "profile/ShowPlayerName.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using ProfileWiringTest = test::AppFixture;

TEST_F(ProfileWiringTest, ScenesCarryTheProfileObjects) {
  content::RegisterScenes(*app);
  struct Case {
    const char* scene;
    bool playerData;
    bool login;
    bool namePrompt;
  };
  // One row per scene. The name label has no column of its own because it is expected exactly
  // where the prompt is.
  for (Case c : {Case{"startup", false, true, false}, Case{"lobby", true, false, true},
                 Case{"level1", true, false, false}}) {
    app->scenes().LoadSceneNow(app->scenes().IndexOf(c.scene));
    SceneNode* pd = app->Find("PlayerData");
    // The null test comes first, so a scene without the node counts as having no profile instead
    // of crashing the test.
    EXPECT_EQ(pd != nullptr && pd->GetComponent<SavePlayerData>() != nullptr, c.playerData)
        << c.scene;
    EXPECT_EQ(app->FindObjectOfType<GoogleLoginManager>() != nullptr, c.login) << c.scene;
    NameSetupUI* prompt = app->FindObjectOfType<NameSetupUI>();
    EXPECT_EQ(prompt != nullptr, c.namePrompt) << c.scene;
    EXPECT_EQ(app->FindObjectOfType<ShowPlayerName>() != nullptr, c.namePrompt) << c.scene;
    if (prompt) {
      EXPECT_TRUE(prompt->nameInput && prompt->panel);
      // The prompt must be tied to this scene's own profile component, as that is where a
      // confirmed name is saved.
      EXPECT_EQ(prompt->saveData.get(), pd->GetComponent<SavePlayerData>());
    }
  }
}

TEST(ProfileProgram, AHeadlessLobbyRunMirrorsTheProfileToTheCloud) {
  test::TempDir dir;
  std::string logFile = dir.path + "/run.log";
  // Runs the built program as a separate process. Both runs use the same data directory, so the
  // lobby run starts from what the startup run stored.
  std::string cmd = std::string(ISLANDFALL_BIN) + " --headless --scene startup --frames 30" +
                    " --data-dir " + dir.path + " --log-file " + logFile + " 2>/dev/null";
  // A result of 0 means the shell started and the program itself ended with exit code 0.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The lobby needs enough frames for its start-up cloud writes to finish; the check for "CLOUD
  // SAVE COMPLETE" below fails if 90 are too few.
  cmd = std::string(ISLANDFALL_BIN) + " --headless --scene lobby --frames 90 --data-dir " +
        dir.path + " --log-file " + logFile + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(logFile);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("LOGIN SUCCESS"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("CLOUD SAVE COMPLETE"), std::string::npos) << text.str();

  // Opened only after both processes have ended, on the same data directory, so the items come
  // from storage and not from the memory of a running game.
  Application reader(AppConfig{.dataDir = dir.path});
  EmbeddedCloudSave cloud(reader);
  auto items = cloud.StoredItems();
  // Compares the number of items with the profile's own key list, so a key added there is expected
  // here without a change to this test.
  EXPECT_EQ(items.size(), SavePlayerData::CloudKeys().size());
  ASSERT_TRUE(items.count("PlayerID"));
  EXPECT_EQ(items.at("PlayerID").Text().size(), 9u);
}

}  // namespace
}  // namespace isl
