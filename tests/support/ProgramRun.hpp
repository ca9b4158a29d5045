// Runs the islandfall program itself (its path comes from the build) with
// `args` on the offscreen video driver, output discarded.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace isl::test {

/// The program's exit code, or -1 if it did not exit normally.
inline int RunProgram(const std::string& args) {
  std::string cmd =
      "SDL_VIDEODRIVER=offscreen " + std::string(ISLANDFALL_BIN) + " " + args + " >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace isl::test
