// The game-services sign-in reports the system account's user through a
// callback on a later frame, and fails when told to or when not activated.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/services/GameServices.hpp"
#include "platform/services/IdentityToken.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using GameServicesTest = test::AppFixture;

// The settings are a latency and a forced-failure flag, so this service is due to succeed after a
// short delay.
TEST_F(GameServicesTest, AuthenticatesTheSystemUserOnALaterFrame) {
  LocalGameServices gs(*app, {0.1f, false});
  gs.Activate();
  std::optional<bool> outcome;
  gs.Authenticate([&](bool ok) { outcome = ok; });
  // Nothing has stepped the application yet, so an outcome here would mean the callback ran inside
  // Authenticate itself.
  EXPECT_FALSE(outcome.has_value());
  EXPECT_TRUE(StepUntil([&] { return outcome.has_value(); }, 60));
  EXPECT_TRUE(*outcome);
  LocalUser expected = SystemAccountUser();
  // Without this check, two empty names would compare equal below and prove nothing.
  EXPECT_FALSE(expected.displayName.empty());
  EXPECT_EQ(gs.localUser().displayName, expected.displayName);
  EXPECT_EQ(gs.localUser().id, expected.id);
  EXPECT_TRUE(gs.localUser().authenticated);
}

TEST_F(GameServicesTest, FailsWhenConfiguredOrNotActive) {
  struct Case {
    bool activate;
    bool fail;
  };
  // Each case has one cause of failure: the first is activated but told to fail, the second is set
  // to succeed but never activated.
  for (Case c : {Case{true, true}, Case{false, false}}) {
    LocalGameServices gs(*app, {0.05f, c.fail});
    if (c.activate) gs.Activate();
    std::optional<bool> outcome;
    gs.Authenticate([&](bool ok) { outcome = ok; });
    // A failure still has to arrive through the callback, and the outcome may only be dereferenced
    // once it has.
    ASSERT_TRUE(StepUntil([&] { return outcome.has_value(); }, 60));
    EXPECT_FALSE(*outcome);
    EXPECT_FALSE(gs.localUser().authenticated);
    EXPECT_TRUE(gs.localUser().id.empty());
  }
}

TEST_F(GameServicesTest, SignsItsUserForTheServerOnlyWhenSignedInWithAKey) {
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(dir.path + "/game-services.json") << R"({"identityKey": "k-0123456789abcdef"})";
  GameServicesFile file = LoadGameServicesFile(dir.path);
  ASSERT_EQ(file.identityKey, "k-0123456789abcdef");
  LocalGameServices gs(*app, {0.01f, false});
  gs.SetIdentityKey(file.identityKey);
  gs.Activate();
  EXPECT_EQ(gs.ServerIdentity(), "");  // nobody signed in yet
  bool done = false;
  gs.Authenticate([&](bool) { done = true; });
  ASSERT_TRUE(StepUntil([&] { return done; }, 60));
  std::string a = gs.ServerIdentity(), b = gs.ServerIdentity();
  EXPECT_NE(a, b);  // each statement is fresh
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  IdentityCheck check = VerifyIdentity(file.identityKey, a, now, 300);
  ASSERT_TRUE(check.ok) << check.error;
  EXPECT_EQ(check.claim.userId, gs.localUser().id);
  // The statement and the time are the same as in the check above, so only the key can make this
  // one fail.
  EXPECT_FALSE(VerifyIdentity("another-key-0123456", a, now, 300).ok);

  LocalGameServices keyless(*app, {0.01f, false});
  keyless.Activate();
  // The flag is still true from the first sign-in, and without the reset the wait below would end
  // at once.
  done = false;
  keyless.Authenticate([&](bool) { done = true; });
  ASSERT_TRUE(StepUntil([&] { return done; }, 60));
  EXPECT_EQ(keyless.ServerIdentity(), "");
}

}  // namespace
}  // namespace isl
