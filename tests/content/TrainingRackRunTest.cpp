// The program itself: a headless run of "training" replaying an input file
// that takes a rifle from the rack, fires at the practice wall and reloads;
// the trace shows the magazine falling, full again, and the reserve lower.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestApp.hpp"

TEST(TrainingRackRunTest, TheTraceShowsTheRifleFiredAndReloaded) {
  isl::test::TempDir dir;
  std::string trace = dir.path + "/trace.jsonl";
  std::string cmd = std::string(ISLANDFALL_BIN) + " --headless --scene training --frames 960" +
                    " --seed 7 --data-dir " + dir.path + "/data --input " + ISLANDFALL_SOURCE_DIR +
                    "/tests/content/data/rack-rifle.txt --trace " + trace + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(trace);
  std::vector<nlohmann::json> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  ASSERT_GE(lines.size(), 15u);
  auto at = [&](double t) -> const nlohmann::json& {
    for (const auto& l : lines)
      if (l["t"].get<double>() >= t - 1e-3) return l["player"];
    return lines.back()["player"];
  };
  EXPECT_EQ(at(0)["weapon"], "");
  EXPECT_EQ(at(3)["weapon"], "AssaultRifle");
  EXPECT_EQ(at(3)["mag"], 30);
  EXPECT_EQ(at(3)["reserve"], 90);
  // Firing: the magazine falls second by second.
  int m5 = at(5)["mag"], m6 = at(6)["mag"];
  EXPECT_LT(m5, 30);
  EXPECT_LT(m6, m5);
  // The reload by hand: full again, the reserve lower by what was fired.
  int fired = 30 - at(7)["mag"].get<int>();
  EXPECT_EQ(at(8)["mag"], 30);
  EXPECT_EQ(at(8)["reserve"], 90 - fired);
  // Emptied again: it reloads by itself.
  EXPECT_EQ(at(15)["mag"], 30);
  EXPECT_EQ(at(15)["reserve"], 90 - fired - 30);
  EXPECT_EQ(at(15)["shots"], fired + 30);
  // The rest of the player's numbers ride along.
  EXPECT_EQ(at(15)["health"], 100);
  EXPECT_EQ(at(15)["pools"].size(), 5u);
  EXPECT_EQ(at(15)["kits"], 0);
}
