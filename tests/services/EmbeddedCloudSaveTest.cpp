// The embedded cloud save: values come back under their keys with their
// values, the anonymous account outlives the run, results arrive on the game
// thread after the latency, and each configured failure shows as a failed
// status without touching the stored copy.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/app/Application.hpp"
#include "platform/services/EmbeddedCloudSave.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using test::AppFixture;

class EmbeddedCloudTest : public AppFixture {
 protected:
  // 0.05 s is three frames: quick, but still long enough that results come in a later frame.
  static EmbeddedCloudSettings Fast() {
    EmbeddedCloudSettings s;
    s.latency = 0.05f;
    return s;
  }
  // Uses the default store path, so a cloud made after a restart on the same data directory finds
  // the same file. It reads app at the time of the call and so picks up a replaced application.
  std::shared_ptr<EmbeddedCloudSave> MakeCloud(EmbeddedCloudSettings s = Fast()) {
    return std::make_shared<EmbeddedCloudSave>(*app, s);
  }
  // Steps until the result is ready, for 120 frames or two seconds by default, so a latency set by
  // a test has to stay below that.
  template <class T>
  T Await(const Future<T>& f, int maxFrames = 120) {
    EXPECT_TRUE(StepUntil([&] { return f.ready(); }, maxFrames));
    return f.get();
  }
  // Initialisation has to finish first, since signing in is refused before it. A failed ASSERT
  // returns from this helper only; the calling test goes on.
  void SignIn(EmbeddedCloudSave& cloud) {
    ASSERT_TRUE(Await(cloud.InitializeAsync()).ok);
    ASSERT_TRUE(Await(cloud.SignInAnonymouslyAsync()).ok);
  }
};

TEST_F(EmbeddedCloudTest, ValuesComeBackUnderTheirKeysAndAbsentKeysStayAbsent) {
  auto cloud = MakeCloud();
  SignIn(*cloud);
  // The value types are spelled out because the kind is kept with the value: Coin goes in as an
  // integer, so AsString() gives nothing for it. The last key holds a quote and SQL text and must
  // come back as plain data.
  CloudData data = {{"PlayerName", std::string("Ada")},
                    {"Coin", int32_t{-42}},
                    {"CamSX", 0.6f},
                    {"SFX", 1e-7f},
                    {"it's; DROP TABLE items; --", std::string("O'Brien \"quoted\"")}};
  ASSERT_TRUE(Await(cloud->SaveAsync(data)).ok);

  CloudLoadResult r = Await(cloud->LoadAsync(
      {"PlayerName", "Coin", "CamSX", "SFX", "Missing", "it's; DROP TABLE items; --"}));
  ASSERT_TRUE(r.status.ok) << r.status.message;
  // Six keys are asked for and five come back. An absent key is left out of the result and does
  // not fail the load.
  EXPECT_EQ(r.items.size(), 5u);
  EXPECT_EQ(r.items.count("Missing"), 0u);
  EXPECT_EQ(r.items.at("PlayerName").AsString(), "Ada");
  EXPECT_EQ(r.items.at("it's; DROP TABLE items; --").AsString(), "O'Brien \"quoted\"");
  EXPECT_EQ(r.items.at("Coin").AsString(), std::nullopt);  // not a string
  EXPECT_EQ(ParseCloudInt(r.items.at("Coin").Text()), -42);
  // Compared exactly, without a tolerance: the stored text has to carry enough digits to restore
  // the same float, even for 1e-7.
  EXPECT_EQ(ParseCloudFloat(r.items.at("CamSX").Text()), 0.6f);
  EXPECT_EQ(ParseCloudFloat(r.items.at("SFX").Text()), 1e-7f);

  // A later write replaces only the keys it carries.
  ASSERT_TRUE(Await(cloud->SaveAsync({{"Coin", int32_t{7}}})).ok);
  // Reads the stored copy directly, with no latency and no frames stepped.
  auto stored = cloud->StoredItems();
  EXPECT_EQ(stored.at("Coin").Text(), "7");
  EXPECT_EQ(stored.at("PlayerName").AsString(), "Ada");
}

TEST_F(EmbeddedCloudTest, ResultsArriveAfterTheLatencyInALaterFrame) {
  EmbeddedCloudSettings s = Fast();
  s.latency = 0.5f;
  auto cloud = MakeCloud(s);
  Future<Status> init = cloud->InitializeAsync();
  EXPECT_FALSE(init.ready());
  // The latency of 0.5 s is 30 frames, so 20 are too few and 40 are enough.
  Step(20);  // a third of a second
  EXPECT_FALSE(init.ready());
  Step(20);
  EXPECT_TRUE(init.ready());
  EXPECT_FALSE(cloud->IsSignedIn());
  // The signed-in state changes when the result is delivered, not when the call is made.
  Future<Status> in = cloud->SignInAnonymouslyAsync();
  EXPECT_FALSE(cloud->IsSignedIn());
  Await(in);
  EXPECT_TRUE(cloud->IsSignedIn());
}

TEST_F(EmbeddedCloudTest, TheAnonymousAccountIsRememberedAcrossRuns) {
  std::string first;
  {
    // The scope ends this cloud before its application is reset below.
    auto cloud = MakeCloud();
    SignIn(*cloud);
    first = cloud->PlayerId();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(Await(cloud->SaveAsync({{"Rank", int32_t{3}}})).ok);
  }
  // A new run on the same device.
  app.reset();
  AppConfig cfg;
  cfg.dataDir = dir.path;
  app = std::make_unique<Application>(cfg);
  auto again = MakeCloud();
  // The account is already known from the store, before this cloud is initialised or signed in.
  EXPECT_EQ(again->DeviceAccount(), first);
  SignIn(*again);
  EXPECT_EQ(again->PlayerId(), first);
  CloudLoadResult r = Await(again->LoadAsync({"Rank"}));
  EXPECT_EQ(r.items.at("Rank").Text(), "3");

  // Another device starts with an account of its own and no data.
  test::TempDir other;
  // The explicit path replaces the default one and plays the part of a second device under the
  // same application.
  auto elsewhere = std::make_shared<EmbeddedCloudSave>(*app, EmbeddedCloudSettings{},
                                                       other.path + "/cloud.sqlite");
  SignIn(*elsewhere);
  EXPECT_NE(elsewhere->PlayerId(), first);
  EXPECT_TRUE(Await(elsewhere->LoadAsync({"Rank"})).items.empty());
}

// One cloud goes through the failures in turn. The settings are changed live, so each flag is set,
// tried and cleared before the next step, which it would otherwise spoil. A failed initialisation
// or sign-in can be tried again on the same object.
TEST_F(EmbeddedCloudTest, ConfiguredFailuresFailTheirOperationAndKeepTheStoredCopy) {
  auto cloud = MakeCloud();
  // Signing in before the services start is refused.
  EXPECT_FALSE(Await(cloud->SignInAnonymouslyAsync()).ok);

  cloud->settings().failInitialize = true;
  EXPECT_FALSE(Await(cloud->InitializeAsync()).ok);
  cloud->settings().failInitialize = false;
  ASSERT_TRUE(Await(cloud->InitializeAsync()).ok);

  // Saving or loading before sign-in fails.
  EXPECT_FALSE(Await(cloud->SaveAsync({{"Coin", int32_t{1}}})).ok);
  EXPECT_FALSE(Await(cloud->LoadAsync({"Coin"})).status.ok);

  cloud->settings().failSignIn = true;
  EXPECT_FALSE(Await(cloud->SignInAnonymouslyAsync()).ok);
  EXPECT_FALSE(cloud->IsSignedIn());
  cloud->settings().failSignIn = false;
  ASSERT_TRUE(Await(cloud->SignInAnonymouslyAsync()).ok);

  ASSERT_TRUE(
      Await(cloud->SaveAsync({{"Coin", int32_t{5}}, {"PlayerName", std::string("Bo")}})).ok);
  cloud->settings().failSave = true;
  EXPECT_FALSE(Await(cloud->SaveAsync({{"Coin", int32_t{9}}})).ok);
  // The refused 9 must not have replaced the 5 saved before.
  EXPECT_EQ(cloud->StoredItems().at("Coin").Text(), "5");
  cloud->settings().failSave = false;

  cloud->settings().failLoad = true;
  CloudLoadResult failed = Await(cloud->LoadAsync({"Coin"}));
  EXPECT_FALSE(failed.status.ok);
  EXPECT_TRUE(failed.items.empty());
  cloud->settings().failLoad = false;

  // Damage is reported for each item: the load as a whole succeeds, but these items are
  // Unreadable, and neither reading them as an integer nor as a string gives a value.
  cloud->settings().corruptKeys = {"Coin", "PlayerName"};
  CloudLoadResult damaged = Await(cloud->LoadAsync({"Coin", "PlayerName"}));
  ASSERT_TRUE(damaged.status.ok);
  EXPECT_EQ(damaged.items.at("Coin").kind(), CloudItem::Kind::Unreadable);
  EXPECT_EQ(ParseCloudInt(damaged.items.at("Coin").Text()), std::nullopt);
  EXPECT_EQ(damaged.items.at("PlayerName").AsString(), std::nullopt);
}

TEST_F(EmbeddedCloudTest, AStoreThatCannotBeOpenedFailsInitialisation) {
  // A directory where the database file should be: nothing to move aside.
  std::string blocked = dir.path + "/blocked/cloud.sqlite";
  // Makes a directory that is itself named cloud.sqlite, which SQLite cannot open as a database.
  std::filesystem::create_directories(blocked);
  auto cloud = std::make_shared<EmbeddedCloudSave>(*app, Fast(), blocked);
  Status st = Await(cloud->InitializeAsync());
  EXPECT_FALSE(st.ok);
  EXPECT_FALSE(st.message.empty());
  EXPECT_FALSE(Await(cloud->SignInAnonymouslyAsync()).ok);
  // The obstacle stays in place, neither deleted nor renamed.
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

// The whole text has to be a number: leading or trailing spaces, letters after the digits and a
// second sign all give nullopt, never a partly parsed value.
TEST(CloudValueText, ParsesWholeNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<int32_t> asInt;
    std::optional<float> asFloat;
  };
  // 2147483647 is the largest int32_t. One more gives no integer, not a clamped or wrapped one,
  // but is still a float. Both rows expect the same float, because a 24-bit significand rounds
  // 2147483647 up to 2147483648. An exponent rules out an integer even for a whole value, so 1e3
  // is a float only.
  const Case cases[] = {
      {"0", 0, 0.0f},
      {"-17", -17, -17.0f},
      {"+5", 5, 5.0f},
      {"2147483647", 2147483647, 2147483647.0f},
      {"2147483648", std::nullopt, 2147483648.0f},
      {"0.6", std::nullopt, 0.6f},
      {"1e3", std::nullopt, 1000.0f},
      {"", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"1 ", std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt},
      {"Ada", std::nullopt, std::nullopt},
      // One sign at most.
      {"+-5", std::nullopt, std::nullopt},
      {"-+5", std::nullopt, std::nullopt},
      {"++5", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      // Infinite is a float; NaN is no value at all.
      {"inf", std::nullopt, INFINITY},
      {"-inf", std::nullopt, -INFINITY},
      {"+inf", std::nullopt, INFINITY},
      {"nan", std::nullopt, std::nullopt},
      {"NaN", std::nullopt, std::nullopt},
      {"-nan", std::nullopt, std::nullopt},
      {"+nan", std::nullopt, std::nullopt},
      {"nan(1)", std::nullopt, std::nullopt},
  };
  // NaN never compares equal to itself, so the table has no NaN as an expected value; those rows
  // expect nullopt.
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCloudInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(ParseCloudFloat(c.text), c.asFloat) << c.text;
  }
  // Floats keep their exact value through the text form.
  for (float f : {0.6f, 0.5f, 1.0f / 3.0f, 123456.78f, -0.0001f})
    EXPECT_EQ(ParseCloudFloat(CloudValueText(f)), f);
}

}  // namespace
}  // namespace isl
