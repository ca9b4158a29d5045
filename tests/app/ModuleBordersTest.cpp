// The build's check of the runtime's module borders, run on small trees and
// tables: what it lets through and what fails the build, and that the real
// table leaves no edge tolerated on a cycle.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace isl {
namespace {

namespace fs = std::filesystem;

// Outcome of one checker run. rc stays -1 when the command could not be started or did not exit
// normally, and that also counts as nonzero, so the failing cases match the output text as well as
// the code.
struct Check {
  int rc = -1;
  std::string output;
  bool stamped = false;
};

class ModuleBorders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side out of each
    // other's trees.
    root_ = fs::temp_directory_path() /
            ("isl-borders-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown, and its leftover sources or stamp would change
    // this result if the process id came round again.
    fs::remove_all(root_);
    fs::create_directories(root_ / "src/platform");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& rel, const std::string& text) {
    fs::path p = root_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

  /// Runs the checker on `src` (default: the small tree) against `table`.
  Check Run(const std::string& table, const fs::path& src = {}) {
    // The table and the stamp lie in the root beside src, so neither is part of the tree being
    // checked.
    Write("table.cmake", table);
    fs::path stamp = root_ / "ok.stamp";
    // popen gives back standard output alone, while CMake prints its errors on standard error. The
    // 2>&1 is what lets the tests find the messages.
    std::string cmd =
        std::string(ISL_CMAKE_COMMAND) + " -DSRC=" + (src.empty() ? root_ / "src" : src).string() +
        " -DSTAMP=" + stamp.string() + " -DTABLE=" + (root_ / "table.cmake").string() + " -P " +
        ISLANDFALL_SOURCE_DIR + "/cmake/CheckModuleBorders.cmake 2>&1";
    Check c;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return c;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) c.output.append(buf, n);
    // The pipe has been read to its end by now, so the child cannot be stuck on a full pipe while
    // pclose waits for it.
    int st = pclose(p);
    // An exit code exists just for a normal exit; a process ended by a signal is reported as -1.
    c.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    // Run does not delete an earlier stamp. A test that runs the checker more than once must
    // remove it between runs if it looks at this flag.
    c.stamped = fs::exists(stamp);
    return c;
  }

  fs::path root_;
};

// The smallest table with one edge and one library: high may include low, low may include neither
// high nor <SDL.h>, and headers that begin with SDL belong to high.
constexpr const char* kTable = R"(
set(ISL_MODULES low high)
set(ISL_MODULE_low "")
set(ISL_MODULE_high low)
set(ISL_LIBRARIES sdl)
set(ISL_LIBRARY_sdl_HEADERS "^SDL")
set(ISL_LIBRARY_sdl_MODULES high)
)";

TEST_F(ModuleBorders, DeclaredIncludesPassAndEveryCrossingFails) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    const char* table;
    // Part of the message that must be found in the output. It names the file and the border, so a
    // failure for another reason does not count.
    const char* error;  // nullptr: passes
  } cases[] = {
      {"declared includes and the module's own library",
       {{"src/platform/low/Low.hpp", "#pragma once\n#include <vector>\n"},
        {"src/platform/high/High.cpp",
         "#include \"platform/high/High.hpp\"\n#include \"platform/low/Low.hpp\"\n#include "
         "<SDL.h>\n"}},
       kTable,
       nullptr},
      {"an include upwards",
       {{"src/platform/low/Low.cpp", "  #  include \"platform/high/High.hpp\"\n"}},
       kTable,
       "src/platform/low/Low.cpp: includes platform/high, which 'low' does not declare"},
      {"a game header",
       {{"src/platform/high/High.cpp", "#include \"player/Player.hpp\"\n"}},
       kTable,
       "src/platform/high/High.cpp: includes the game's player/Player.hpp"},
      {"a library outside the module that wraps it",
       {{"src/platform/low/Low.cpp", "#include <SDL.h>\n"}},
       kTable,
       "src/platform/low/Low.cpp: includes sdl's <SDL.h> outside high"},
      {"a folder the table does not know",
       {{"src/platform/extra/Extra.hpp", "#pragma once\n"}},
       kTable,
       "src/platform/extra/Extra.hpp: module 'extra' is not in"},
      {"two modules that declare each other",
       {{"src/platform/low/Low.hpp", "#pragma once\n"}},
       "set(ISL_MODULES low high)\nset(ISL_MODULE_low high)\nset(ISL_MODULE_high low)\n"
       "set(ISL_LIBRARIES \"\")\n",
       "module 'low' is on a dependency cycle (high)"},
  };
  for (const Case& c : cases) {
    // Sources of the case before would bring their own errors into this one.
    fs::remove_all(root_ / "src/platform");
    fs::create_directories(root_ / "src/platform");
    // The first case passes and leaves a stamp, which would make the failing cases after it look
    // stamped.
    fs::remove(root_ / "ok.stamp");
    for (auto& [path, text] : c.files) Write(path, text);
    Check r = Run(c.table);
    if (!c.error) {
      EXPECT_EQ(r.rc, 0) << c.what << "\n" << r.output;
      EXPECT_TRUE(r.stamped) << c.what;
    } else {
      EXPECT_NE(r.rc, 0) << c.what;
      EXPECT_FALSE(r.stamped) << c.what;
      EXPECT_NE(r.output.find("Module borders crossed"), std::string::npos) << c.what;
      EXPECT_NE(r.output.find(c.error), std::string::npos) << c.what << "\n" << r.output;
    }
  }
}

// The real tree passes the real table; declaring the scene on the
// Application again closes a cycle that no list of pending edges excuses.
TEST_F(ModuleBorders, TheRuntimeIsAcyclicWithNothingTolerated) {
  // The real table is read as text so that the second run can add lines to it without touching the
  // file.
  std::ifstream in(std::string(ISLANDFALL_SOURCE_DIR) + "/cmake/ModuleTable.cmake");
  std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as an empty string, so this stops the test before it checks
  // the tree against nothing.
  ASSERT_FALSE(table.empty());
  fs::path src = fs::path(ISLANDFALL_SOURCE_DIR) / "src";

  Check real = Run(table, src);
  EXPECT_EQ(real.rc, 0) << real.output;

  // CMake runs the table from top to bottom, so the appended lines extend the real list for scene.
  // The same edge is then listed as pending, and the cycle must still be reported.
  Check cyclic = Run(table +
                         "\nlist(APPEND ISL_MODULE_scene app)\n"
                         "set(ISL_PENDING_EDGES \"scene>app\")\n",
                     src);
  EXPECT_NE(cyclic.rc, 0);
  EXPECT_NE(cyclic.output.find("module 'scene' is on a dependency cycle"), std::string::npos)
      << cyclic.output;
}

}  // namespace
}  // namespace isl
