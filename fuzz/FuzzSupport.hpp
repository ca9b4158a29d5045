// Shared by the fuzz targets: a quiet log and a scratch folder of their own.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/Log.hpp"

namespace isl::fuzz {

/// Keeps the diagnostic log off stderr (the targets log on every bad input),
/// unless ISL_FUZZ_VERBOSE is set, as when replaying one input.
inline void QuietLog() {
  static const bool quiet = [] {
    isl::Log::SetEchoToStderr(std::getenv("ISL_FUZZ_VERBOSE") != nullptr);
    return true;
  }();
  (void)quiet;
}

/// A folder for this process's scratch files, emptied on every call.
inline const std::string& ScratchDir() {
  QuietLog();
  static const std::string dir = [] {
    // In memory when possible: the stores sync every commit to disk.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "isl-fuzz-XXXXXX").string();
    char* d = mkdtemp(tmpl.data());
    return std::string(d ? d : "/tmp");
  }();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(e.path(), ec);
  return dir;
}

/// Stops the run when a property every input must keep is broken.
inline void Require(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "property broken: %s\n", what);
    abort();
  }
}

}  // namespace isl::fuzz
