// The program itself, headless: an input replay presses play in the lobby
// and the match scene "level1" takes over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/storage/PreferenceStore.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LobbyProgram, AnInputReplayPressesPlayAndReachesTheMatch) {
  test::TempDir dir;
  {
    // A returning player: the name prompt stays closed.
    PreferenceStore prefs(dir.path + "/prefs.sqlite");
    prefs.SetString("PlayerName", "Replay");
    prefs.Flush();
  }
  std::string input = dir.path + "/play.txt", trace = dir.path + "/trace.jsonl";
  std::ofstream(input) << "# press play half a second into the lobby\n0.5 Play down\n0.6 Play up\n";
  std::string cmd = std::string(ISLANDFALL_BIN) + " --headless --scene lobby --frames 150" +
                    " --data-dir " + dir.path + " --input " + input + " --trace " + trace +
                    " --log-file " + dir.path + "/run.log 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(dir.path + "/run.log");
  std::string lines = Slurp(trace);
  size_t lobby = lines.find("\"scene\":\"lobby\"");
  size_t match = lines.find("\"scene\":\"level1\"");
  ASSERT_NE(lobby, std::string::npos) << lines;
  ASSERT_NE(match, std::string::npos) << lines;
  EXPECT_LT(lobby, match);
}

}  // namespace
}  // namespace isl
