/*
 * Writes the game's state to the trace file from the end-of-frame hook. Open resets the counters,
 * EndOfFrame decides when a line is due, Line gathers the fields, and Finish adds the last frame
 * and closes the file. A null file_ means tracing is off, and the hook, Write and Finish then do
 * nothing.
 */
#include "platform/app/TraceWriter.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/app/Application.hpp"
#include "platform/app/TraceSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

TraceWriter::TraceWriter(Application& app) : app_(app) {}

TraceWriter::~TraceWriter() {
  if (file_) std::fclose(file_);
}

bool TraceWriter::Open(const std::string& path, std::string& error) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write the trace file " + path + ": " + std::strerror(errno);
    return false;
  }
  nextSecond_ = 0;
  lastFrameWritten_ = -1;
  lines_ = 0;
  return true;
}

nlohmann::json TraceWriter::Line() const {
  nlohmann::json line = nlohmann::json::object();
  const Time& time = app_.time();
  // Milliseconds are enough to read and keep the lines short.
  line["t"] = std::round(time.time() * 1000.0) / 1000.0;
  line["frame"] = time.frameCount();
  line["scene"] = app_.activeScene().name();
  for (Scene* scene : app_.LoadedScenes()) {
    scene->ForEachNode([&](SceneNode& n) {
      if (!n.activeInHierarchy() || n.pendingDestroy()) return;
      for (auto& c : n.components()) {
        if (!c->enabled()) continue;
        if (auto* src = dynamic_cast<const TraceSource*>(c.get())) {
          // A source that throws costs only the fields it had not yet set; the line still gets
          // those of the other sources.
          try {
            src->WriteTrace(line);
          } catch (const std::exception& e) {
            Log::Warning(std::string("trace field of ") + n.Path() + " failed: " + e.what());
          }
        }
      }
    });
  }
  return line;
}

void TraceWriter::Write() {
  if (!file_) return;
  std::string text = Line().dump() + "\n";
  // A line at a time, flushed, so a run that stops early keeps what it traced.
  if (std::fputs(text.c_str(), file_) < 0 || std::fflush(file_) != 0) {
    Log::Error("the trace file could not be written; tracing stops");
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  lastFrameWritten_ = app_.time().frameCount();
  ++lines_;
}

void TraceWriter::EndOfFrame() {
  if (!file_) return;
  double t = app_.time().time();
  // The small tolerance absorbs rounding in the summed time: at t = 2.9999995 second 3 counts as
  // reached, and the next line is due at 4. A long frame from 1.2 to 4.3 writes one line, not
  // three, and the next is due at 5.
  if (t + 1e-6 < static_cast<double>(nextSecond_)) return;
  Write();
  nextSecond_ = static_cast<long>(std::floor(t + 1e-6)) + 1;
}

void TraceWriter::Finish() {
  if (!file_) return;
  if (lastFrameWritten_ != app_.time().frameCount()) Write();
  // Checked again because a failed Write has already closed the file and cleared the pointer.
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace isl
