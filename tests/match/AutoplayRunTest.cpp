// The program itself on autoplay: seeded matches with 10 bots, played by the
// autopilot from the startup scene (intro, name prompt, lobby, drop) to a
// result within the zone's schedule; and a recorded autoplay run replayed
// from its record, whose trace equals the original's line for line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProgramRun.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using test::RunProgram;

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lines.push_back(l);
  return lines;
}

class AutoplayMatch : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayMatch, PlaysFromTheStartupSceneToAResultWithinTheZoneSchedule) {
  test::TempDir dir;
  const std::string trace = dir.path + "/trace.jsonl", log = dir.path + "/log.txt";
  ASSERT_EQ(RunProgram("--headless --autoplay --bots 10 --seed " + std::to_string(GetParam()) +
                       " --data-dir " + dir.path + "/data --trace " + trace + " --log-file " + log),
            0);

  // One summary line with every figure.
  std::smatch m;
  std::string summary;
  for (const std::string& l : ReadLines(log))
    if (l.find("autopilot: result") != std::string::npos) {
      EXPECT_TRUE(summary.empty()) << "a second summary: " << l;
      summary = l;
    }
  const std::regex line(
      R"(autopilot: result (won|lost), kills (\d+), coins (\d+), rank (\d+), game ([0-9.]+) s, wall ([0-9.]+) s)");
  ASSERT_TRUE(std::regex_search(summary, m, line)) << summary;
  const std::string result = m[1];
  const int kills = std::stoi(m[2]);
  const double gameSeconds = std::stod(m[5]);

  std::vector<nlohmann::json> lines;
  for (const std::string& l : ReadLines(trace)) lines.push_back(nlohmann::json::parse(l));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front()["scene"], "startup");
  // Through the lobby (the name prompt answered) into the match.
  bool lobby = false, landed = false;
  double firstZoneRadius = -1, landedX = 0, landedZ = 0, farthest = 0;
  for (const auto& l : lines) {
    lobby = lobby || l["scene"] == "lobby";
    if (l.contains("zone") && firstZoneRadius < 0) firstZoneRadius = l["zone"]["r"];
    if (!l.contains("match") || !l.contains("player")) continue;
    if (l["match"]["phase"] == "landed") {
      double x = l["player"]["x"], z = l["player"]["z"];
      if (!landed) landedX = x, landedZ = z;
      landed = true;
      farthest = std::max(farthest, std::hypot(x - landedX, z - landedZ));
    }
  }
  EXPECT_TRUE(lobby);
  EXPECT_TRUE(landed);
  // It played on foot: walked off from where it landed.
  EXPECT_GT(farthest, 5.0);
  const auto& last = lines.back();
  EXPECT_EQ(last["scene"], "level1");
  EXPECT_EQ(last["match"]["phase"], result);
  EXPECT_EQ(last["match"]["kills"], kills);
  // The whole schedule: each of its six steps waits 20 s, and its shrinks
  // take 1.5 s a unit of radius, at most the first circle's radius in all.
  ASSERT_GT(firstZoneRadius, 0);
  EXPECT_LT(gameSeconds, 6 * 20 + 1.5 * firstZoneRadius);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayMatch, ::testing::Values(1, 2, 3));

TEST(AutoplayReplay, TheRecordOfAnAutoplayRunReplaysItsTraceLineForLine) {
  test::TempDir dir;
  const std::string rec = dir.path + "/run.txt";
  const std::string common = " --headless --scene level1 --bots 10 --seed 11 --frames 2400";
  ASSERT_EQ(RunProgram(common + " --autoplay --data-dir " + dir.path + "/a --record " + rec +
                       " --trace " + dir.path + "/a.jsonl"),
            0);
  ASSERT_EQ(RunProgram(common + " --data-dir " + dir.path + "/b --input " + rec + " --trace " +
                       dir.path + "/b.jsonl"),
            0);
  auto a = ReadLines(dir.path + "/a.jsonl"), b = ReadLines(dir.path + "/b.jsonl");
  // The run did something worth replaying: it jumped and the controls moved.
  EXPECT_GT(ReadLines(rec).size(), 50u);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GE(a.size(), 40u);
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "trace line " << i + 1;
  EXPECT_NE(a.back().find("\"landed\""), std::string::npos) << a.back();
}

}  // namespace
}  // namespace isl
