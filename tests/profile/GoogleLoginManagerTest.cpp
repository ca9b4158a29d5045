// The game-services sign-in at start-up logs its outcome and nothing else.
#include <gtest/gtest.h>

#include "platform/scene/Scene.hpp"
#include "platform/services/GameServices.hpp"
#include "profile/GoogleLoginManager.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using GoogleLoginManagerTest = test::AppFixture;

// Both outcomes run in one app, so each pass installs its own service and clears the log;
// otherwise the second pass would still see the first one's lines.
TEST_F(GoogleLoginManagerTest, LogsTheSignedInUserOrTheFailure) {
  for (bool fail : {false, true}) {
    auto gs = std::make_shared<LocalGameServices>(*app, LocalGameServicesSettings{0.1f, fail});
    app->SetService<IGameServices>(gs);
    log.Clear();
    LoadScene(
        [](Scene& s) { s.CreateNode("GoogleLoginManager").AddComponent<GoogleLoginManager>(); });
    Step();
    // One frame is enough to activate the service, while the 0.1 delay keeps the answer from
    // arriving yet.
    EXPECT_TRUE(gs->active());
    EXPECT_TRUE(log.Lines().empty());  // the outcome comes later
    Step(30);
    LocalUser user = SystemAccountUser();
    std::vector<std::string> expected =
        fail ? std::vector<std::string>{"❌ LOGIN FAILED"}
             : std::vector<std::string>{"✔ LOGIN SUCCESS", "Player Name: " + user.displayName,
                                        "Player ID: " + user.id};
    // Comparing the whole log also pins the order and rejects extra lines: three on success, one
    // on failure.
    EXPECT_EQ(log.Lines(), expected);
  }
}

// No service is set here, so the failure has to come without one to answer.
TEST_F(GoogleLoginManagerTest, WithoutTheServiceTheSignInFails) {
  LoadScene(
      [](Scene& s) { s.CreateNode("GoogleLoginManager").AddComponent<GoogleLoginManager>(); });
  Step(5);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"❌ LOGIN FAILED"});
}

TEST_F(GoogleLoginManagerTest, TheOutcomeIsLoggedEvenAfterTheSceneHasGone) {
  // The delay must outlast the single step before the scene change, or the sign-in would finish
  // while its component still exists.
  auto gs = std::make_shared<LocalGameServices>(*app, LocalGameServicesSettings{0.3f, false});
  app->SetService<IGameServices>(gs);
  LoadScene(
      [](Scene& s) { s.CreateNode("GoogleLoginManager").AddComponent<GoogleLoginManager>(); });
  Step();
  LoadScene([](Scene& s) { s.CreateNode("Other"); });
  Step(30);
  EXPECT_EQ(log.Count("✔ LOGIN SUCCESS"), 1);
}

}  // namespace
}  // namespace isl
