// Writes the game's state as one JSON object a line (--trace FILE): one for
// each second of game time, starting with the first frame, and one for the
// last frame. Each line holds "t" (game seconds), "frame" and "scene"; every
// active, enabled component implementing TraceSource adds its own fields, in
// scene order (active scene first, then the objects kept across loads).
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/app/RuntimeSystem.hpp"

namespace isl {

class Application;

class TraceWriter : public RuntimeSystem {
 public:
  explicit TraceWriter(Application& app);
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  /// Opens (truncates) the file; false with `error` set when it cannot.
  bool Open(const std::string& path, std::string& error);
  /// Writes the last frame's line unless it was written already; closes the file.
  void Finish();

  /// The line the writer would write now.
  nlohmann::json Line() const;
  int linesWritten() const { return lines_; }

  int order() const override { return 1000; }
  void EndOfFrame() override;

 private:
  void Write();

  Application& app_;
  std::FILE* file_ = nullptr;
  long nextSecond_ = 0;
  int lastFrameWritten_ = -1;
  int lines_ = 0;
};

}  // namespace isl
