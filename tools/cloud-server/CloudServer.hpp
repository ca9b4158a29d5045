// The HTTP face of the cloud save service, on cpp-httplib: the routes, the
// body limit, JSON errors for everything refused (unknown routes too), and
// one log line a request. A log line names the method, path, status, time
// taken and player, never a header or a body, so no secret reaches the log.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CloudService.hpp"

namespace httplib {
class Server;
}

namespace isl::cloud {

class CloudServer {
 public:
  using LogSink = std::function<void(const std::string&)>;
  /// `threads`: connections served at once (an idle keep-alive connection holds one for up
  /// to 5 s; further connections wait their turn).
  CloudServer(std::shared_ptr<CloudService> service, LogSink log, int threads = 32);
  ~CloudServer();

  /// Binds `host`:`port` (0: any free port); false when it cannot.
  bool Bind(const std::string& host, int port);
  /// The bound port.
  int port() const { return port_; }
  /// Serves until Stop(); returns false when serving failed.
  bool Serve();
  /// Ends Serve() from any thread (or a signal handler's helper thread).
  void Stop();

 private:
  void Routes(int threads);
  std::shared_ptr<CloudService> service_;
  LogSink log_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
};

}  // namespace isl::cloud
