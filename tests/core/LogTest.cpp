/*
 * Sends messages to a capture and a file at once, then checks that the file also holds the one
 * logged after the capture ended.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.hpp"

using namespace isl;

TEST(Log, CaptureAndFile) {
  Log::SetEchoToStderr(false);
  auto path = std::filesystem::temp_directory_path() / "isl-log-test.txt";
  // Text left by an earlier run could otherwise satisfy the search at the end.
  std::filesystem::remove(path);
  ASSERT_TRUE(Log::SetFile(path.string()));
  {
    LogCapture cap;
    Log::Message("hello");
    Log::Warning("careful");
    Log::Error("broken");
    auto e = cap.Entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[1].level, LogLevel::Warning);
    EXPECT_TRUE(cap.Has("broken"));
    EXPECT_EQ(cap.CountContaining("ca"), 1);
  }
  Log::Message("after");
  Log::SetEchoToStderr(true);
  std::ifstream in(path);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("hello\n[warning] careful\n[error] broken\nafter\n"), std::string::npos);
}
