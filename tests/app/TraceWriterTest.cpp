/*
 * Steps an application with a trace writer open and reads the written file back as one JSON value
 * per line. Each test loads its scene, opens the writer, steps a known number of frames and calls
 * Finish before reading, since Finish adds the line for the last frame. At 60 frames a second the
 * expected lines follow from the frame count.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/app/TraceSource.hpp"
#include "platform/app/TraceWriter.hpp"
#include "platform/scene/SceneNode.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

// Both counters of the first test write the same key, so an inactive one that was asked after the
// live one would replace its count with 0.
struct Counter : Behaviour, TraceSource {
  int n = 0;
  void Update() override { ++n; }
  void WriteTrace(nlohmann::json& line) const override { line["counter"]["n"] = n; }
};

// A line that is not complete JSON makes parse throw, which fails the test.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
  return out;
}

class TraceWriterTest : public test::AppFixture {};

TEST_F(TraceWriterTest, OneLinePerSecondAndTheLastFrameWithEverySourcesFields) {
  Counter* live = nullptr;
  Counter* off = nullptr;
  LoadScene([&](Scene& s) {
    live = &s.CreateNode("Live").AddComponent<Counter>();
    SceneNode& hidden = s.CreateNode("Hidden");
    off = &hidden.AddComponent<Counter>();
    hidden.SetActive(false);
  });
  std::string path = dir.path + "/t.jsonl", error;
  TraceWriter& w = app->System<TraceWriter>();
  ASSERT_TRUE(w.Open(path, error)) << error;
  Step(150);  // 2.5 s
  w.Finish();
  auto lines = ReadLines(path);
  // The 150 frames give lines at frames 1, 60, 120 and 150; the last comes from Finish, as 2.5 s
  // is not a full second.
  ASSERT_EQ(lines.size(), 4u);  // first frame, 1 s, 2 s, last frame
  EXPECT_EQ(lines[0]["frame"], 1);
  EXPECT_NEAR(lines[1]["t"].get<double>(), 1.0, 1e-6);
  EXPECT_EQ(lines[1]["frame"], 60);
  EXPECT_NEAR(lines[2]["t"].get<double>(), 2.0, 1e-6);
  EXPECT_EQ(lines[3]["frame"], 150);
  EXPECT_EQ(lines[3]["scene"], "test");
  EXPECT_EQ(lines[3]["counter"]["n"], 150);
  (void)live;
  (void)off;
  // The inactive source added nothing (its count would be 0).
  for (auto& l : lines) EXPECT_GT(l["counter"]["n"].get<int>(), 0);
}

TEST_F(TraceWriterTest, LastFrameIsNotWrittenTwiceAndAnUnwritablePathIsAnError) {
  LoadScene([](Scene&) {});
  std::string path = dir.path + "/t.jsonl", error;
  TraceWriter& w = app->System<TraceWriter>();
  ASSERT_TRUE(w.Open(path, error));
  Step(60);  // the line at 1 s is the last frame's
  w.Finish();
  // Frame 1 and frame 60. Frame 60 is both the 1 s line and the last frame, so Finish must not add
  // a third.
  EXPECT_EQ(ReadLines(path).size(), 2u);
  EXPECT_FALSE(w.Open(dir.path + "/no/such/dir/t.jsonl", error));
  EXPECT_NE(error.find("no/such/dir"), std::string::npos);
}

}  // namespace
