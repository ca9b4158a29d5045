/*
 * Sends each log line to stderr, an optional file and every live LogCapture, all from Write. One
 * shared state holds these targets behind a mutex, and each capture guards its own entries with a
 * second one. Write takes the shared lock first and then the capture's; the other functions take
 * just one of the two, so the order cannot be reversed.
 */
#include "platform/core/Log.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace isl {

namespace {
struct LogState {
  std::mutex mu;
  std::vector<LogCapture*> captures;
  std::ofstream file;
  bool echo = true;
};
LogState& State() {
  // Built on first use, so logging works even from the constructors of other static objects.
  static LogState s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    default: return "";
  }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  if (s.echo) {
    // A string_view need not end in a zero byte, so its length is passed along.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
  if (s.file.is_open()) {
    s.file << Prefix(level) << text << '\n';
    // Flushing every line keeps the file current if the program crashes.
    s.file.flush();
  }
  for (LogCapture* c : s.captures) {
    std::lock_guard l2(c->mu_);
    c->entries_.push_back({level, std::string(text)});
  }
}

void Log::Message(std::string_view text) { Write(LogLevel::Message, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  // An ofstream that is already open refuses to open another file. If the new path fails, file
  // logging stays off.
  if (s.file.is_open()) s.file.close();
  s.file.open(path, std::ios::app);
  return s.file.is_open();
}

void Log::SetEchoToStderr(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  s.echo = echo;
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  // The capture's address is stored, so it must stay in place until its destructor removes it.
  // Earlier lines are not replayed.
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mu);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard l(mu_);
  // The copy is made under the lock, so the caller can walk it while other threads keep logging.
  return entries_;
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard l(mu_);
  std::vector<std::string> out;
  for (auto& e : entries_) out.push_back(e.text);
  return out;
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard l(mu_);
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [&](auto& e) { return e.text == text; }));
}

int LogCapture::CountContaining(std::string_view fragment) const {
  std::lock_guard l(mu_);
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](auto& e) {
    // An empty fragment matches every entry.
    return e.text.find(fragment) != std::string::npos;
  }));
}

void LogCapture::Clear() {
  std::lock_guard l(mu_);
  entries_.clear();
}

}  // namespace isl
