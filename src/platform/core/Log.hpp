// The runtime's diagnostic log: message, warning and error lines, written to
// stderr and optionally a file, and capturable in tests. It is the one
// process-wide facility of the runtime, as a runtime's debug log is.
#pragma once

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace isl {

enum class LogLevel { Message, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

namespace Log {
void Message(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
/// Copies every line to `path` from now on (appending); false if it cannot be opened.
bool SetFile(const std::string& path);
/// Quiet stderr (captures and the file still receive lines).
void SetEchoToStderr(bool echo);
}  // namespace Log

/// Records every line written while it lives (nested captures all record).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  std::vector<std::string> Lines() const;
  /// Number of lines equal to `text` exactly.
  int Count(std::string_view text) const;
  /// Number of lines containing `fragment`.
  int CountContaining(std::string_view fragment) const;
  bool Has(std::string_view text) const { return Count(text) > 0; }
  bool HasContaining(std::string_view fragment) const { return CountContaining(fragment) > 0; }
  void Clear();

 private:
  friend void Log::Write(LogLevel, std::string_view);
  mutable std::mutex mu_;
  std::vector<LogEntry> entries_;
};

}  // namespace isl
