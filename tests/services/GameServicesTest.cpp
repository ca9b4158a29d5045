// The game-services sign-in reports the system account's user through a
// callback on a later frame, and fails when told to or when not activated.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/services/GameServices.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using GameServicesTest = test::AppFixture;

TEST_F(GameServicesTest, AuthenticatesTheSystemUserOnALaterFrame) {
  LocalGameServices gs(*app, {0.1f, false});
  gs.Activate();
  std::optional<bool> outcome;
  gs.Authenticate([&](bool ok) { outcome = ok; });
  EXPECT_FALSE(outcome.has_value());
  EXPECT_TRUE(StepUntil([&] { return outcome.has_value(); }, 60));
  EXPECT_TRUE(*outcome);
  LocalUser expected = SystemAccountUser();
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
  for (Case c : {Case{true, true}, Case{false, false}}) {
    LocalGameServices gs(*app, {0.05f, c.fail});
    if (c.activate) gs.Activate();
    std::optional<bool> outcome;
    gs.Authenticate([&](bool ok) { outcome = ok; });
    ASSERT_TRUE(StepUntil([&] { return outcome.has_value(); }, 60));
    EXPECT_FALSE(*outcome);
    EXPECT_FALSE(gs.localUser().authenticated);
    EXPECT_TRUE(gs.localUser().id.empty());
  }
}

}  // namespace
}  // namespace isl
