/*
 * Checks a link's scheme and characters, then starts xdg-open with it and returns without waiting
 * for that program to end. LinkOpener::Open does the filtering and logging; the start itself goes
 * through a replaceable launcher, which the constructor sets to SpawnDetached unless the
 * application is headless. With no launcher set, a link that passes the check is only logged.
 */
#include "platform/app/OpenLink.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"

extern char** environ;

namespace isl {

bool IsOpenableLink(const std::string& url) {
  std::string lower = url.substr(0, std::min<size_t>(url.size(), 8));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  bool scheme = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0 ||
                lower.rfind("mailto:", 0) == 0;
  if (!scheme) return false;
  // A blank or control character has no place in a link and could read as
  // a second argument to a careless opener.
  return std::none_of(url.begin(), url.end(),
                      [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the spawn call; the list must end in a null
  // pointer.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The opener returns quickly; reap it so no zombie stays behind.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

LinkOpener::LinkOpener(Application& app) : app_(app) {
  if (!app.config().headless) launcher_ = SpawnDetached;
}

bool LinkOpener::Open(const std::string& url) {
  if (!IsOpenableLink(url)) {
    Log::Warning("open link: not an http, https or mailto link, not opened: " + url);
    return false;
  }
  if (!launcher_) {
    Log::Message("open link: " + url);
    return false;
  }
  if (!launcher_({"xdg-open", url})) {
    Log::Warning("open link: could not start xdg-open for " + url);
    return false;
  }
  Log::Message("open link: " + url);
  return true;
}

}  // namespace isl
