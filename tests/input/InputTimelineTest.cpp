/*
 * Parses small timeline texts with ParseInputTimeline and checks either the events that come out
 * or the line, text and reason of the error. Parsed events then go to an InputReplay attached to
 * an application, and each Step moves game time forward so the controls change when an event's
 * time is reached. The last tests start the built program through the shell and read its exit
 * status, and one also reads the output it left. Events carry times in seconds, so frame counts in
 * the replay tests follow from a step of 1/60 s.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/input/InputTimeline.hpp"
#include "player/ControlNames.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

// The names come from the game's own control tables, so a parse here accepts what those tables
// list. The parser is told which names are axes and which are buttons, and that decides whether a
// number or down/up is valid.
InputControlNames Names() {
  InputControlNames n;
  for (const char* a : controls::kAxes) n.axes.emplace_back(a);
  for (const char* b : controls::kButtons) n.buttons.emplace_back(b);
  return n;
}

TEST(InputTimelineParse, ReadsAxesButtonsCommentsAndSpacedNames) {
  const char* text =
      "# a walk\n"
      "\n"
      "0 Vertical 1\n"
      "  0.5\tMouse X  -0.25   # look left a little\r\n"
      "1.25 Aim Shoulder down\n"
      "2 Jump UP\n";
  std::vector<InputEvent> ev;
  InputParseError err;
  ASSERT_TRUE(ParseInputTimeline(text, Names(), ev, err)) << err.reason;
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].control, "Vertical");
  EXPECT_TRUE(ev[0].isAxis);
  EXPECT_EQ(ev[0].value, 1);
  EXPECT_EQ(ev[1].control, "Mouse X");
  EXPECT_FLOAT_EQ(ev[1].value, -0.25f);
  EXPECT_EQ(ev[1].line, 4);
  EXPECT_EQ(ev[2].control, "Aim Shoulder");
  EXPECT_FALSE(ev[2].isAxis);
  EXPECT_TRUE(ev[2].down);
  EXPECT_DOUBLE_EQ(ev[2].seconds, 1.25);
  EXPECT_FALSE(ev[3].down);
}

TEST(InputTimelineParse, BadLinesStopWithTheirNumberAndText) {
  struct Case {
    const char* text;
    int line;
    const char* badLine;
  };
  const Case cases[] = {
      {"0 Vertical 1\n1 Vertical\n", 2, "1 Vertical"},  // missing value
      {"x Vertical 1\n", 1, "x Vertical 1"},            // time not a number
      {"-1 Jump down\n", 1, "-1 Jump down"},            // negative time
      {"nan Jump down\n", 1, "nan Jump down"},          // not finite
      {"0 Jump sideways\n", 1, "0 Jump sideways"},      // neither number nor down/up
      {"0 Jump 1\n", 1, "0 Jump 1"},                    // a button given a number
      {"0 Vertical down\n", 1, "0 Vertical down"},      // an axis given down
      {"# ok\n0 Jmup down\n", 2, "0 Jmup down"},        // unknown control
      {"0 Vertical 1e999\n", 1, "0 Vertical 1e999"},    // overflow
  };
  for (const Case& c : cases) {
    std::vector<InputEvent> ev;
    InputParseError err;
    EXPECT_FALSE(ParseInputTimeline(c.text, Names(), ev, err)) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_EQ(err.text, c.badLine) << c.text;
    EXPECT_FALSE(err.reason.empty());
  }
  // A NUL inside a line is reported, not read past.
  std::string withNul("0 Jump\0 down\n", 13);
  // The explicit length of 13 keeps the bytes after the NUL in the string. Built from the pointer
  // alone, it would end after "0 Jump" and test only a missing value.
  std::vector<InputEvent> ev;
  InputParseError err;
  EXPECT_FALSE(ParseInputTimeline(withNul, Names(), ev, err));
  EXPECT_EQ(err.line, 1);
}

class InputReplayTest : public test::AppFixture {};

TEST_F(InputReplayTest, ReplayedControlsActLikeAPersonsByGameTime) {
  LoadScene([](Scene&) {});
  std::vector<InputEvent> ev;
  InputParseError err;
  // Out of order in the file on purpose: the replay goes by time.
  ASSERT_TRUE(
      ParseInputTimeline("0.5 Jump down\n0 Vertical 1\n0.5 Jump up\n"
                         "1 Vertical 0\n1 Sprint down\n",
                         Names(), ev, err));
  InputReplay replay(*app, ev);
  TouchControls& in = app->input();
  Step();  // t = 1/60
  EXPECT_EQ(in.GetAxis("Vertical"), 1);
  EXPECT_FALSE(in.GetButton("Jump"));
  // 0.5 s: the jump goes down and up at the same time: pressed for one frame.
  ASSERT_TRUE(StepUntil([&] { return in.GetButton("Jump"); }, 40));
  // At 1/60 s a frame, 0.5 s is the 30th frame, inside the limit of 40 steps. The tolerance is far
  // smaller than one frame, so a press one frame early or late fails.
  EXPECT_NEAR(app->time().time(), 0.5, 1e-3);
  EXPECT_TRUE(in.GetButtonDown("Jump"));
  // Down and up share the time 0.5, yet the release shows one frame after the press. Applied
  // together, they would cancel out and the game would never see the jump.
  Step();
  EXPECT_FALSE(in.GetButton("Jump"));
  EXPECT_TRUE(in.GetButtonUp("Jump"));
  // Axes hold until changed; buttons until released.
  Step(35);
  // These 35 steps follow frame 31 and end at frame 66, or 1.1 s, just past the two events at 1 s.
  EXPECT_EQ(in.GetAxis("Vertical"), 0);
  EXPECT_TRUE(in.GetButton("Sprint"));
  EXPECT_EQ(replay.pending(), 0u);
}

TEST_F(InputReplayTest, StoppedGameTimeHoldsTheTimelineBack) {
  LoadScene([](Scene&) {});
  std::vector<InputEvent> ev;
  InputParseError err;
  ASSERT_TRUE(ParseInputTimeline("0.2 Fire1 down\n", Names(), ev, err));
  InputReplay replay(*app, ev);
  // With the scale at 0, 30 frames pass but game time stands still, so the event at 0.2 s must not
  // fire. Those frames would cover 0.5 s if the replay counted frames or real time.
  app->time().set_timeScale(0);
  Step(30);
  EXPECT_FALSE(app->input().GetButton("Fire1"));
  app->time().set_timeScale(1);
  // 0.2 s is 12 frames; the 13th leaves room for rounding in the summed frame times.
  Step(13);
  EXPECT_TRUE(app->input().GetButton("Fire1"));
}

TEST(InputOption, BadLineExitsWithTwoBeforeTheFirstFrame) {
  std::string dir = test::MakeTempDir("isl-input");
  std::string file = dir + "/bad.txt";
  std::ofstream(file) << "0 Vertical 1\n# fine\n2.5 Jump sideways\n";
  std::string cmd = std::string(ISLANDFALL_BIN) + " --headless --scene training --data-dir " + dir +
                    " --input " + file + " --frames 5 >" + dir + "/out.txt 2>&1";
  int rc = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code. WEXITSTATUS means something only after
  // WIFEXITED confirms a normal exit, hence the ASSERT first.
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 2);
  std::ifstream out(dir + "/out.txt");
  std::string text((std::istreambuf_iterator<char>(out)), {});
  // The bad entry is the third line of the file, counting the comment line before it.
  EXPECT_NE(text.find(":3:"), std::string::npos) << text;
  EXPECT_NE(text.find("2.5 Jump sideways"), std::string::npos) << text;
  // Nothing ran: no profile store was created.
  EXPECT_FALSE(std::ifstream(dir + "/prefs.sqlite").good());
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(InputOption, AnUnreadableInputOrUnwritableTraceIsExitTwo) {
  std::string dir = test::MakeTempDir("isl-input");
  for (std::string args :
       {" --input " + dir + "/missing.txt", " --trace " + dir + "/no/dir/t.jsonl"}) {
    // The trace case fails because the directory "no" was never created under the temporary one.
    std::string cmd = std::string(ISLANDFALL_BIN) + " --headless --scene training --frames 2" +
                      " --data-dir " + dir + args + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << args;
    EXPECT_EQ(WEXITSTATUS(rc), 2) << args;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
