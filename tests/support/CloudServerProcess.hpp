// Runs the islandfall-cloud program on a free loopback port for a test: its
// log goes to a file beside its database; it is stopped (or killed) by pid.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace isl::test {

class CloudServerProcess {
 public:
  /// `dir` holds the port file and the log; `args` are the program's options
  /// beyond --listen and --port-file (e.g. {"--db", dir + "/cloud.db"}).
  CloudServerProcess(std::string dir, std::vector<std::string> args)
      : dir_(std::move(dir)), args_(std::move(args)) {}
  ~CloudServerProcess() { Stop(SIGTERM); }
  CloudServerProcess(const CloudServerProcess&) = delete;
  CloudServerProcess& operator=(const CloudServerProcess&) = delete;

  /// Starts the program and waits (up to 5 s) until it listens; false if it does not.
  bool Start() {
    std::string portFile = dir_ + "/port";
    std::filesystem::remove(portFile);
    std::vector<std::string> argv = {ISLANDFALL_CLOUD_BIN, "--listen", "127.0.0.1:0", "--port-file",
                                     portFile};
    argv.insert(argv.end(), args_.begin(), args_.end());
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    // Everything the child needs is made before fork: it only redirects and execs.
    int out = open(logPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_ = fork();
    if (pid_ == 0) {
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      execv(cargs[0], cargs.data());
      _exit(127);
    }
    if (out >= 0) close(out);
    if (pid_ < 0) return false;
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(portFile);
      if (in >> port_ && port_ > 0) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  /// Sends `sig` and waits for the process to end; returns its wait status.
  int Stop(int sig = SIGTERM) {
    if (pid_ <= 0) return -1;
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    port_ = 0;
    return status;
  }

  bool running() const { return pid_ > 0; }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string logPath() const { return dir_ + "/server.log"; }
  std::string LogText() const {
    std::ifstream in(logPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string dir_;
  std::vector<std::string> args_;
  pid_t pid_ = -1;
  int port_ = 0;
};

/// Runs the program with `args` to its end; its exit code and what it printed.
inline int RunCloudProgram(const std::string& args, std::string& output) {
  std::string cmd = std::string(ISLANDFALL_CLOUD_BIN) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  output.clear();
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Steps `app` a frame at a time, letting real time pass between frames (a
/// server answers in real time), until `done` holds or `seconds` have passed.
template <class App, class Pred>
bool StepUntilAnswered(App& app, Pred done, double seconds = 5) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    app.Step(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace isl::test
