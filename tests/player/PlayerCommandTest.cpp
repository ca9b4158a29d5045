/*
 * Runs the game binary as a headless child process on a scripted input file, then judges the walk
 * by the exit status and the JSON trace left in a temporary directory shared by both sides.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/AnimGraphs.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

TEST(PlayerCommand, AThreeSecondWalkInTrainingShowsInTheTrace) {
  test::TempDir dir;
  std::string input = dir.path + "/walk.txt", trace = dir.path + "/t.jsonl";
  // The unnamed stream closes at the end of this statement, so the script is flushed to disk
  // before the child process opens it.
  std::ofstream(input) << "# walk forward for three seconds\n0 Vertical 1\n3 Vertical 0\n";
  std::string cmd = std::string(ISLANDFALL_BIN) + " --headless --scene training --frames 300" +
                    " --data-dir " + dir.path + " --input " + input + " --trace " + trace +
                    " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<nlohmann::json> lines;
  std::ifstream in(trace);
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  // The first frame, each second to 5 s (the last frame is the 5 s line).
  ASSERT_EQ(lines.size(), 6u);
  for (auto& l : lines) {
    EXPECT_EQ(l["scene"], "training");
    ASSERT_TRUE(l.contains("player"));
    for (const char* f : {"x", "y", "z", "yaw", "state"}) EXPECT_TRUE(l["player"].contains(f));
  }
  // Index 2 is the 2 s line, in the middle of the walk; index 5 is the 5 s line, two seconds after
  // the stick went back to 0.
  EXPECT_EQ(lines[2]["player"]["state"], "run");
  EXPECT_EQ(lines[5]["player"]["state"], "idle");
  double z0 = lines[0]["player"]["z"], z5 = lines[5]["player"]["z"];
  double x0 = lines[0]["player"]["x"], x5 = lines[5]["player"]["x"];
  // Three seconds at the full-stick speed, less the start and the stop.
  const float run = content::PlayerLocomotion().runSpeed;
  EXPECT_NEAR(z5 - z0, 3 * run, 0.6);
  EXPECT_NEAR(x5 - x0, 0, 0.05);
  EXPECT_NEAR(lines[5]["player"]["y"].get<double>(), 0, 0.05);
}

}  // namespace
