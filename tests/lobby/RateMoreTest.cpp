// The link buttons: each asks the desktop's link opener once, with the link
// as the opener's one argument; the links are settings; headless runs only
// log them; links of other schemes are never handed on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "lobby/RateMore.hpp"
#include "lobby/StoreLinks.hpp"
#include "platform/app/OpenLink.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

class RateMoreTest : public test::AppFixture {
 protected:
  RateMore& Buttons() {
    RateMore* r = nullptr;
    LoadScene([&](Scene& s) { r = &s.CreateNode("Links").AddComponent<RateMore>(); });
    return *r;
  }
  /// Hands links to a recorder instead of starting a program.
  std::vector<std::vector<std::string>>& Record() {
    app->System<LinkOpener>().SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
    return launched;
  }
  std::vector<std::vector<std::string>> launched;
};

TEST_F(RateMoreTest, HeadlessOnlyLogsTheLinks) {
  RateMore& r = Buttons();
  r.Rate();
  r.More();
  r.Feedback();
  const StoreLinks dflt;
  EXPECT_TRUE(log.Has("open link: " + dflt.rate));
  EXPECT_TRUE(log.Has("open link: " + dflt.more));
  EXPECT_TRUE(log.Has("open link: " + dflt.feedback));
  EXPECT_NE(dflt.rate.find("id="), std::string::npos);  // the store id
  EXPECT_NE(dflt.rate.find("hl="), std::string::npos);  // and a language
  EXPECT_EQ(dflt.feedback.rfind("mailto:", 0), 0u);
}

TEST_F(RateMoreTest, EachButtonOpensItsLinkAsOneArgument) {
  {
    std::ofstream f(StoreLinksPath(app->dataDir()));
    f << R"({"rate": "https://example.com/store?id=isl&hl=de", "more": 7,
             "feedback": "mailto:help@example.com?subject=Hi%20there; rm -rf ~"})";
  }
  RateMore& r = Buttons();
  auto& calls = Record();
  r.Rate();
  r.More();
  r.Feedback();
  // "more" is not text: its built-in link stays, with a warning. The mail
  // link with a blank in it is refused rather than split or quoted.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0],
            (std::vector<std::string>{"xdg-open", "https://example.com/store?id=isl&hl=de"}));
  EXPECT_EQ(calls[1], (std::vector<std::string>{"xdg-open", StoreLinks{}.more}));
  EXPECT_TRUE(log.HasContaining("'more'"));
  EXPECT_TRUE(log.HasContaining("not opened"));
}

TEST_F(RateMoreTest, ABrokenLinksFileKeepsTheBuiltInLinks) {
  {
    std::ofstream f(StoreLinksPath(app->dataDir()));
    f << "{ not json";
  }
  StoreLinks links = LoadStoreLinks(StoreLinksPath(app->dataDir()));
  EXPECT_EQ(links.rate, StoreLinks{}.rate);
  EXPECT_TRUE(log.HasContaining("not a JSON object"));
}

}  // namespace
}  // namespace isl
