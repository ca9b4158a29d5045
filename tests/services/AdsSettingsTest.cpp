/*
 * Writes settings texts into a temporary directory, loads them with LoadAdsSettings, and checks
 * both the values returned and what was logged. Three outcomes are kept apart: a missing file is
 * silent, a text that is no JSON object is an error and gives all defaults, and a single bad value
 * is a warning that costs only that value. Tests that load several texts clear the captured log
 * before each one, since their counts cover everything since the last clear.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/services/AdsSettings.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

class AdsSettingsTest : public ::testing::Test {
 protected:
  // The echo setting is static and outlives the test, so the destructor turns it back on for
  // whatever runs next.
  AdsSettingsTest() { Log::SetEchoToStderr(false); }
  ~AdsSettingsTest() override { Log::SetEchoToStderr(true); }
  std::string Write(const std::string& text) {
    std::string path = AdsSettingsPath(dir.path);
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // test loads it. Binary mode keeps the bytes as given, which the later comparisons with Read
    // rely on.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  isl::test::TempDir dir;
  LogCapture log;
};

TEST_F(AdsSettingsTest, MissingFileGivesTheBuiltInSettingsQuietly) {
  AdsSettings s = LoadAdsSettings(AdsSettingsPath(dir.path));
  AdsSettings d;
  EXPECT_EQ(s.appId, d.appId);
  EXPECT_FALSE(s.appId.empty());
  EXPECT_FALSE(s.bannerId.empty());
  EXPECT_FALSE(s.interstitialId.empty());
  EXPECT_FALSE(s.rewardVideoId.empty());
  EXPECT_FLOAT_EQ(s.rewarded.length, d.rewarded.length);
  EXPECT_TRUE(log.Lines().empty());
  // Loading must not create the file it failed to find.
  EXPECT_FALSE(std::ifstream(AdsSettingsPath(dir.path)).good());
}

// Also covers a comment inside the JSON and an unknown key, both of which must pass without a log
// line.
TEST_F(AdsSettingsTest, ReadsEveryKeyAndKeepsDefaultsForTheRest) {
  std::string path = Write(R"({
    // hand-edited
    "appId": "app-7", "bannerId": "b-7", "interstitialId": "i-7", "rewardVideoId": "r-7",
    "initDelay": 0.25,
    "banner": { "loadDelay": 4, "fillRate": 0.5, "loadError": "down" },
    "interstitial": { "showError": "gone", "length": 9, "closeAfter": 2 },
    "rewarded": { "fillRate": 0, "length": 30 },
    "futureKey": true
  })");
  AdsSettings s = LoadAdsSettings(path);
  AdsSettings d;
  EXPECT_EQ(s.appId, "app-7");
  EXPECT_EQ(s.bannerId, "b-7");
  EXPECT_EQ(s.interstitialId, "i-7");
  EXPECT_EQ(s.rewardVideoId, "r-7");
  EXPECT_FLOAT_EQ(s.initDelay, 0.25f);
  EXPECT_FLOAT_EQ(s.banner.loadDelay, 4);
  EXPECT_FLOAT_EQ(s.banner.fillRate, 0.5f);
  EXPECT_EQ(s.banner.loadError, "down");
  EXPECT_EQ(s.interstitial.showError, "gone");
  EXPECT_FLOAT_EQ(s.interstitial.length, 9);
  EXPECT_FLOAT_EQ(s.interstitial.closeAfter, 2);
  // The interstitial section is present but lacks this key, so the default is kept key by key, not
  // section by section.
  EXPECT_FLOAT_EQ(s.interstitial.loadDelay, d.interstitial.loadDelay);
  // Zero is a valid rate and must not be taken for a value left out.
  EXPECT_FLOAT_EQ(s.rewarded.fillRate, 0);
  EXPECT_FLOAT_EQ(s.rewarded.length, 30);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AdsSettingsTest, MalformedFileIsLoggedAndLeftAsItIs) {
  // A cut-off object, an array, an empty file and a bare string: two of them are valid JSON, but
  // only an object is accepted.
  for (const char* text : {"{ \"appId\": \"x\", ", "[1, 2]", "", "\"just text\""}) {
    log.Clear();
    std::string path = Write(text);
    AdsSettings s = LoadAdsSettings(path);
    EXPECT_EQ(s.appId, AdsSettings{}.appId) << text;
    EXPECT_EQ(log.CountContaining("using the built-in settings"), 1) << text;
    EXPECT_EQ(log.Entries().at(0).level, LogLevel::Error);
    // The user's text must survive a failed load, so the loader may not write defaults over it.
    EXPECT_EQ(Read(path), text);
  }
}

// The cases cover wrong types, numbers out of range, null, and a plain number where a section
// belongs. A nested key is named with its section, as in 'banner.fillRate'.
TEST_F(AdsSettingsTest, BadValuesKeepTheirDefaultsAndNameTheKey) {
  struct Case {
    const char* json;
    const char* key;
  };
  const Case cases[] = {
      {R"({"appId": 12})", "'appId'"},
      {R"({"initDelay": "soon"})", "'initDelay'"},
      {R"({"banner": {"fillRate": 1.5}})", "'banner.fillRate'"},
      {R"({"interstitial": {"loadDelay": -1}})", "'interstitial.loadDelay'"},
      {R"({"rewarded": {"length": null}})", "'rewarded.length'"},
      {R"({"rewarded": 3})", "'rewarded'"},
  };
  AdsSettings d;
  for (const Case& c : cases) {
    log.Clear();
    // Inserting at index 1 puts a good key just after the brace: {"appId": 12} becomes
    // {"bannerId": "kept", "appId": 12}. It shows that one bad value does not discard its
    // neighbours.
    AdsSettings s =
        LoadAdsSettings(Write(std::string(c.json).insert(1, R"("bannerId": "kept", )")));
    EXPECT_EQ(s.bannerId, "kept") << c.json;
    EXPECT_EQ(s.appId, d.appId) << c.json;
    EXPECT_FLOAT_EQ(s.initDelay, d.initDelay) << c.json;
    EXPECT_FLOAT_EQ(s.banner.fillRate, d.banner.fillRate) << c.json;
    EXPECT_FLOAT_EQ(s.interstitial.loadDelay, d.interstitial.loadDelay) << c.json;
    EXPECT_FLOAT_EQ(s.rewarded.length, d.rewarded.length) << c.json;
    // Exactly one line, so the bad key is reported once and nothing else is complained about.
    ASSERT_EQ(log.Lines().size(), 1u) << c.json;
    EXPECT_NE(log.Lines()[0].find(c.key), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
  }
}

}  // namespace

namespace {

TEST_F(AdsSettingsTest, ParseErrorsSayWhyAndWhere) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;    // in the parser's words
    // Matched as a substring, so "column 1" also fits columns 10 to 19; the stray word begins at
    // column 11.
    const char* position;  // line and column where the parser stopped
  };
  const Case cases[] = {
      {"a number too large for any float", "{\n  \"initDelay\": 1e999\n}", "number overflow",
       "line 2, column"},
      {"a missing comma", "{\n  \"appId\": \"a\"\n  \"bannerId\": \"b\"\n}", "syntax error",
       "line 3, column "},
      {"an unfinished text", "{ \"appId\": \"abc", "syntax error", "line 1, column"},
      {"a stray word", "{\"appId\": nope}", "invalid literal", "line 1, column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    std::string path = Write(c.text);
    AdsSettings s = LoadAdsSettings(path);
    EXPECT_EQ(s.appId, AdsSettings().appId);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string line = log.Lines()[0];
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_NE(line.find(c.position), std::string::npos) << line;
    // A text that fails to parse must not be reported as valid JSON of the wrong shape.
    EXPECT_EQ(line.find("not a JSON object"), std::string::npos) << line;
    EXPECT_EQ(Read(path), c.text) << "the file is left as it is";
  }
  // Valid JSON of another shape says what it holds.
  log.Clear();
  LoadAdsSettings(Write("[1, 2]"));
  EXPECT_EQ(log.CountContaining("holds array, not a JSON object"), 1);
}

TEST_F(AdsSettingsTest, HugeTextsAreCappedInTheLog) {
  // 10 << 20 is 10,485,760 characters. Unquoted they are a syntax error; quoted they are a valid
  // but oversized string.
  const std::string huge(10 << 20, 'e');
  // A huge token the parser stops in, and a huge error text that would be
  // logged at every failed load.
  for (const std::string& text :
       {"{\"appId\": " + huge + "}", "{\"interstitial\": {\"loadError\": \"" + huge + "\"}}"}) {
    log.Clear();
    AdsSettings s = LoadAdsSettings(Write(text));
    ASSERT_FALSE(log.Lines().empty());
    for (const std::string& line : log.Lines()) EXPECT_LT(line.size(), 1000u);
    // The stored text is cut as well as the logged one.
    EXPECT_LT(s.interstitial.loadError.size(), 1000u);
  }
  // The log was last cleared before the second text, so this counts that load alone.
  EXPECT_EQ(log.CountContaining("'interstitial.loadError'"), 1);
}

}  // namespace
