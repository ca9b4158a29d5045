// The local profile store: keys, types, order-independent defaults, the
// player id and the name save. These run before the scene's first frame, so
// the cloud start-up sequence does not take part.
#include <gtest/gtest.h>

#include <set>

#include "ProfileTestSupport.hpp"

namespace isl {
namespace {

using test::IsPlayerId;
using ProfileLocalTest = test::ProfileFixture;

// Head to hat hold 2 to 6, all different, so two swapped outfit keys would show. Hat,
// ColorGrading, MUSIC and Startup, among others, differ from their defaults, so a value that was
// never written cannot pass for a saved one.
void FillRecord(ProfileRecord& r) {
  r.playerName = "Ada";
  r.playerID = "P12345678";
  r.head = 2;
  r.shoes = 3;
  r.pant = 4;
  r.jacket = 5;
  r.hat = 6;
  r.coin = 70;
  r.rank = 8;
  r.GraphicsQuality = 4;
  r.ColorGrading = 0;
  r.CamSX = 0.25f;
  r.CamSY = 0.75f;
  r.AimSX = 0.125f;
  r.AimSY = 0.375f;
  r.SFX = 0.5f;
  r.MUSIC = 0.0f;
  r.Startup = 0;
}

TEST_F(ProfileLocalTest, SaveLocalWritesEveryKeyWithItsTypeAndFlushes) {
  SavePlayerData& d = LoadProfileScene();
  FillRecord(d);
  d.SaveLocal();
  // SaveLocal has to flush by itself; the caller does nothing more to get the data into the file.
  EXPECT_FALSE(prefs().dirty());

  auto stored = StoredPrefs();  // what reached the file
  struct IntKey {
    const char* key;
    int32_t value;
  };
  // The fallback of -999 is none of the expected values, so a missing key fails. A fallback of 0
  // would hide a missing CG, whose expected value is 0.
  for (IntKey k : {IntKey{"Coin", 70},
                   {"Rank", 8},
                   {"Head", 2},
                   {"Shoes", 3},
                   {"Pant", 4},
                   {"Jacket", 5},
                   {"Hat", 6},
                   {"GQ", 4},
                   {"CG", 0}})
    EXPECT_EQ(stored->GetInt(k.key, -999), k.value) << k.key;
  struct FloatKey {
    const char* key;
    float value;
  };
  for (FloatKey k : {FloatKey{"CamSX", 0.25f},
                     {"CamSY", 0.75f},
                     {"AimSX", 0.125f},
                     {"AimSY", 0.375f},
                     {"SFX", 0.5f},
                     {"MUSIC", 0.0f}})
    EXPECT_EQ(stored->GetFloat(k.key, -999.0f), k.value) << k.key;
  EXPECT_EQ(stored->GetString("PlayerName", "?"), "Ada");
  EXPECT_EQ(stored->GetString("PlayerID", "?"), "P12345678");

  // Exactly these keys: Startup and the cloud's own names stay out.
  std::vector<std::string> keys = stored->Keys();
  // Compared as sets, so the order in which the store lists its keys does not matter, while an
  // extra or a missing key fails.
  std::set<std::string> expected = {"Coin",  "Rank", "Head",  "Shoes",      "Pant",    "Jacket",
                                    "Hat",   "GQ",   "CG",    "CamSX",      "CamSY",   "AimSX",
                                    "AimSY", "SFX",  "MUSIC", "PlayerName", "PlayerID"};
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);
}

TEST_F(ProfileLocalTest, FirstRunKeepsDefaultsAndHoldsAFreshIdInMemoryOnly) {
  SavePlayerData& d = LoadProfileScene();
  d.LoadLocal();
  EXPECT_TRUE(d.isLoaded());
  ProfileRecord defaults;
  EXPECT_EQ(d.playerName, "");
  EXPECT_EQ(d.head, defaults.head);
  EXPECT_EQ(d.hat, 1);
  EXPECT_EQ(d.coin, 0);
  EXPECT_EQ(d.rank, 0);
  EXPECT_EQ(d.GraphicsQuality, 2);
  EXPECT_EQ(d.ColorGrading, 1);
  EXPECT_EQ(d.CamSX, 0.6f);
  EXPECT_EQ(d.AimSY, 0.5f);
  EXPECT_EQ(d.MUSIC, 1.0f);
  EXPECT_EQ(d.Startup, 1);
  EXPECT_TRUE(IsPlayerId(d.playerID)) << d.playerID;
  // LoadLocal makes an id when neither the store nor the field has one, but does not write it.
  // Loading alone must leave the store empty.
  EXPECT_FALSE(prefs().HasKey("PlayerID"));
  EXPECT_TRUE(prefs().Keys().empty());

  // The instance keeps its id; the next scene's instance draws another, as
  // nothing reached the store.
  std::string first = d.playerID;
  // The field is no longer empty, so a second load keeps the id even though the store still has
  // none.
  d.LoadLocal();
  EXPECT_EQ(d.playerID, first);
  SavePlayerData& next = LoadProfileScene();
  next.LoadLocal();
  EXPECT_TRUE(IsPlayerId(next.playerID));
  // Both ids are random, so they could in principle be equal, with a chance of about one in 90
  // million.
  EXPECT_NE(next.playerID, first);

  // A save stores it, and from then on every instance reads it.
  next.SaveLocal();
  // Copied out because the next scene load destroys the instance that holds it.
  std::string saved = next.playerID;
  SavePlayerData& third = LoadProfileScene();  // `next` is gone with its scene
  third.load();
  EXPECT_TRUE(third.isLoaded());
  EXPECT_EQ(third.playerID, saved);
}

TEST_F(ProfileLocalTest, LoadLocalRestoresStoredKeysAndKeepsFieldsWithoutOne) {
  prefs().SetInt("Coin", 40);
  prefs().SetFloat("SFX", 0.25f);
  prefs().SetString("PlayerName", "Zed");
  prefs().Flush();
  SavePlayerData& d = LoadProfileScene();
  // Every field is changed before the load, so the result shows which side wins: coin goes from
  // 999 back to the stored 40, while rank stays 5 because there is no "Rank" key.
  d.coin = 999;
  d.SFX = 0.9f;
  d.playerName = "changed";
  d.rank = 5;
  d.CamSY = 0.1f;
  d.playerID = "P55555555";
  d.LoadLocal();
  EXPECT_EQ(d.coin, 40);
  EXPECT_EQ(d.SFX, 0.25f);
  EXPECT_EQ(d.playerName, "Zed");
  EXPECT_EQ(d.rank, 5);
  EXPECT_EQ(d.CamSY, 0.1f);
  // An id already in the field is kept when the store has none; a new one is drawn only for an
  // empty field.
  EXPECT_EQ(d.playerID, "P55555555");
}

TEST_F(ProfileLocalTest, ProfileHatAndOutfitHatAreSeparateKeys) {
  SavePlayerData& d = LoadProfileScene();
  d.hat = 4;
  d.SaveLocal();
  EXPECT_EQ(prefs().GetInt("Hat", -1), 4);
  EXPECT_FALSE(prefs().HasKey("hat"));
  // Gives the two keys different values. If LoadLocal read the lower-case key, the profile's hat
  // would become 9 instead of staying 4.
  prefs().SetInt("hat", 9);
  prefs().Flush();
  d.LoadLocal();
  EXPECT_EQ(d.hat, 4);
  EXPECT_EQ(StoredPrefs()->GetInt("Hat", -1), 4);
  EXPECT_EQ(StoredPrefs()->GetInt("hat", -1), 9);
}

TEST_F(ProfileLocalTest, SavePlayerNameKeepsAnExistingIdAndGivesOneWhenMissing) {
  struct Case {
    std::string idBefore;
    bool keeps;
  };
  for (const Case& c : {Case{"P87654321", true}, Case{"", false}}) {
    // Removes the name and id saved by the previous case, so the second case really has no id
    // anywhere.
    prefs().DeleteAll();
    prefs().Flush();
    // The id is set by the setup callback, before the scene activates, so it is in place from the
    // start of the component's life.
    SavePlayerData& d = LoadProfileScene([&](SavePlayerData& s) { s.playerID = c.idBefore; });
    log.Clear();
    d.SavePlayerName("Mika");
    EXPECT_EQ(d.playerName, "Mika");
    if (c.keeps)
      EXPECT_EQ(d.playerID, c.idBefore);
    else
      EXPECT_TRUE(IsPlayerId(d.playerID)) << d.playerID;
    auto stored = StoredPrefs();
    EXPECT_EQ(stored->GetString("PlayerName"), "Mika");
    // Holds for both cases: a kept id and a newly made one are each written to the file along with
    // the name.
    EXPECT_EQ(stored->GetString("PlayerID"), d.playerID);
    EXPECT_EQ(log.Count("Player Name Saved: Mika"), 1);
  }
}

TEST_F(ProfileLocalTest, GeneratedIdsAreTheLetterPAndEightDigits) {
  SavePlayerData& d = LoadProfileScene();
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    std::string id = d.GeneratePlayerID();
    ASSERT_TRUE(IsPlayerId(id)) << id;
    // The pattern alone would accept this number, but the generator's range stops one short of it,
    // so P99999998 is the highest id allowed.
    ASSERT_NE(id, "P99999999");
    seen.insert(id);
  }
  // Among 2000 draws even one repeat is unlikely, and the limit allows up to nine, so chance will
  // practically never fail the test.
  EXPECT_GT(seen.size(), 1990u);  // uniform over 90 million values
  // Generating an id has no side effect on the store; only a save writes it.
  EXPECT_TRUE(prefs().Keys().empty());
}

TEST_F(ProfileLocalTest, SaveOperationsAllSaveLocally) {
  using Op = void (SavePlayerData::*)();
  int n = 0;
  // Runs the same check on each of the four member functions through a pointer to member.
  for (Op op : {&SavePlayerData::save, &SavePlayerData::SaveSetting, &SavePlayerData::SaveCoin,
                &SavePlayerData::SaveRank}) {
    SavePlayerData& d = LoadProfileScene();
    // Each operation saves a different coin, 1 to 4, so a value left in the file by the one before
    // cannot make a failing save look good.
    d.coin = ++n;
    (d.*op)();
    EXPECT_EQ(StoredPrefs()->GetInt("Coin", -1), n);
  }
}

}  // namespace
}  // namespace isl
