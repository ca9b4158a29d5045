// Reading request input against the limits, and the rate limiter's buckets.
#include "CloudRequest.hpp"

#include <gtest/gtest.h>

#include "RateLimiter.hpp"

namespace isl::cloud {
namespace {

// A key is 1 to 64 characters, here letters, digits, dots, hyphens and underscores. A bearer token
// is exactly 64 lower-case hex digits after "Bearer" and one space.
TEST(CloudRequest, KeysAndBearerTokens) {
  Limits l;
  for (const char* ok : {"Coin", "a", "GraphicsQuality", "x.y-z_0", "0"})
    EXPECT_TRUE(ValidKey(ok, l)) << ok;
  // The explicit length in the last entry keeps the zero byte and what follows it; without it the
  // string would end at "a", a valid key.
  for (std::string bad : {std::string(), std::string(65, 'k'), std::string("a b"), std::string("é"),
                          std::string("a,b"), std::string("a/b"), std::string("a\0b", 3)})
    EXPECT_FALSE(ValidKey(bad, l)) << bad;
  EXPECT_TRUE(ValidKey(std::string(64, 'k'), l));
  std::string hex(64, 'a');
  EXPECT_EQ(ParseBearer("Bearer " + hex), hex);
  for (std::string bad :
       {hex, "bearer " + hex, "Bearer  " + hex, "Bearer " + hex + "a",
        "Bearer " + std::string(64, 'A'), "Bearer " + std::string(64, 'g'), std::string()})
    EXPECT_FALSE(ParseBearer(bad)) << bad;
}

// B arrives first as an int and later as a string; the later entry wins with its type as well as
// its value.
TEST(CloudRequest, SaveBodiesKeepTheLastDuplicateAndNormaliseValues) {
  Limits l;
  auto r = ParseSaveBody(
      R"({"items":{"B":{"type":"int","value":1},"A":{"type":"float","value":0.1},)"
      R"("B":{"type":"string","value":"two"},"C":{"type":"float","value":-2147483648}}})",
      l);
  ASSERT_TRUE(std::holds_alternative<std::vector<Item>>(r));
  auto items = std::get<std::vector<Item>>(r);
  // The result is in key order, not the order sent, and numbers are held as text. -2147483648 is a
  // power of two, so a float holds it exactly.
  EXPECT_EQ(items, (std::vector<Item>{{"A", ItemType::Float, "0.1"},
                                      {"B", ItemType::String, "two"},
                                      {"C", ItemType::Float, "-2147483648"}}));
  auto empty = ParseSaveBody(R"({"items":{}})", l);
  EXPECT_TRUE(std::get<std::vector<Item>>(empty).empty());
  // Invalid UTF-8 is not JSON.
  auto bad = ParseSaveBody("{\"items\":{\"A\":{\"type\":\"string\",\"value\":\"\xff\"}}}", l);
  EXPECT_EQ(std::get<RequestError>(bad).code, "malformed_json");
  // Nesting this deep must end in an ordinary refusal, not in an exhausted stack.
  auto deep = ParseSaveBody(std::string(20000, '[') + std::string(20000, ']'), l);
  EXPECT_EQ(std::get<RequestError>(deep).status, 400);
}

TEST(CloudRequest, KeyListsAndSignInBodies) {
  Limits l;
  EXPECT_EQ(std::get<std::vector<std::string>>(ParseKeyList("Coin,Rank", l)),
            (std::vector<std::string>{"Coin", "Rank"}));
  // An empty list names no keys and is valid, but a comma promises a key on both sides, so a lone
  // or trailing one is an error.
  EXPECT_TRUE(std::get<std::vector<std::string>>(ParseKeyList("", l)).empty());
  for (const char* bad : {",", "Coin,", ",Coin", "Co in"})
    EXPECT_EQ(std::get<RequestError>(ParseKeyList(bad, l)).code, "bad_key") << bad;
  // An empty body and a missing identity both mean that none was given; an identity that is
  // present but empty is refused.
  EXPECT_EQ(std::get<std::string>(ParseSignInBody("", l)), "");
  EXPECT_EQ(std::get<std::string>(ParseSignInBody("{}", l)), "");
  EXPECT_EQ(std::get<std::string>(ParseSignInBody(R"({"identity":"gs1.x"})", l)), "gs1.x");
  for (const char* bad : {R"({"identity":5})", R"({"identity":""})", "[]", "nope"})
    EXPECT_EQ(std::get<RequestError>(ParseSignInBody(bad, l)).status, 400) << bad;
}

// Two tokens a second with room for four. The test passes the time in, so it never has to sleep.
TEST(RateLimiter, BurstThenRefillPerName) {
  RateLimiter r(2, 4);
  auto t = RateLimiter::Clock::now();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.AllowAt("a", t));
  double wait = 0;
  EXPECT_FALSE(r.AllowAt("a", t, &wait));
  // The bucket is empty, and one token at two a second takes 0.5 s.
  EXPECT_DOUBLE_EQ(wait, 0.5);
  EXPECT_TRUE(r.AllowAt("b", t));  // names have buckets of their own
  // Half a second earns exactly one token: this call spends it and the next is refused.
  EXPECT_TRUE(r.AllowAt("a", t + std::chrono::milliseconds(500)));
  EXPECT_FALSE(r.AllowAt("a", t + std::chrono::milliseconds(500)));
  // A minute would earn 120 tokens, but the bucket holds no more than four.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.AllowAt("a", t + std::chrono::seconds(60)));
  EXPECT_FALSE(r.AllowAt("a", t + std::chrono::seconds(60)));
  // A rate of zero turns limiting off.
  RateLimiter off(0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.AllowAt("a", t));
}

}  // namespace
}  // namespace isl::cloud
