// Opening a link (a web page or a mail address) with the desktop's link
// opener. The link is handed to "xdg-open" as its one argument, never through
// a shell, and only links of the schemes http, https and mailto are opened.
// Headless runs, and any run without a display, only log the link.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app/RuntimeSystem.hpp"

namespace isl {

class LinkOpener : public RuntimeSystem {
 public:
  /// Starts a program with these arguments (argv[0] is the program) without
  /// waiting for it; returns whether it started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

  explicit LinkOpener(Application& app);

  /// One request to open `url`. Returns whether it was handed to the opener
  /// (false when headless, for a link of another scheme, or when the opener
  /// could not start; each is logged).
  bool Open(const std::string& url);

  /// Replaces the way the opener is started (tests); also makes a headless
  /// application hand links to it.
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

 private:
  Application& app_;
  Launcher launcher_;
};

/// Whether `url` is a link the opener may take: http, https or mailto, with
/// no control characters or blanks.
bool IsOpenableLink(const std::string& url);

/// Starts `argv` as a detached child (posix_spawnp, reaped in the background).
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace isl
