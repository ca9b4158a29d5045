/*
 * Puts CloudService behind HTTP: each route passes the address, header and body it needs to the
 * service and Send writes the returned Reply as JSON. Answers the library makes itself, such as an
 * unknown path or an oversized body, are given the same JSON form by the error handler. The player
 * and note for the log travel beside the response in thread-local variables, cleared before
 * routing, set by Send and read by the logger. Bind has to succeed before Serve, and Stop ends
 * Serve.
 */
#include "CloudServer.hpp"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace isl::cloud {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Each request is handled on one pool thread from routing to its log line.
thread_local SteadyClock::time_point tRequestStart;
// Set by Send and read by the logger, which sees only the request and response and could not learn
// the player from them.
thread_local std::string tRequestPlayer;
thread_local std::string tRequestNote;

// Handlers answer through this function so that the log line gets its player and note; a response
// written directly would be logged without them.
void Send(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  if (reply.retryAfter > 0) res.set_header("Retry-After", std::to_string(reply.retryAfter));
  res.set_header("Cache-Control", "no-store");
  res.set_content(reply.body.dump(), "application/json");
  tRequestPlayer = reply.player;
  tRequestNote = reply.note;
}

std::string UtcNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // gmtime_r fills the caller's own tm, whereas gmtime shares one between the pool threads.
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

/// The path as sent, with anything unprintable shown as '?', and cut short.
std::string Printable(const std::string& s) {
  std::string out;
  // Replacing control characters keeps a line break in the input from splitting a log line. Bytes
  // from 0x80 up fail the test whether char is signed or not.
  for (char c : s.substr(0, 200)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (s.size() > 200) out += "...";
  return out;
}

// Gives a code to a status that came without a body.
const char* ErrorCode(int status) {
  switch (status) {
    case 400:
      return "bad_request";
    case 404:
      return "not_found";
    case 405:
      return "method_not_allowed";
    case 413:
      return "body_too_large";
    case 414:
      return "uri_too_long";
    default:
      return status >= 500 ? "server_error" : "refused";
  }
}

}  // namespace

// The service must not be null, since Routes reads its limits at once. An empty log sink is
// allowed and turns logging off.
CloudServer::CloudServer(std::shared_ptr<CloudService> service, LogSink log, int threads)
    : service_(std::move(service)),
      log_(std::move(log)),
      http_(std::make_unique<httplib::Server>()) {
  Routes(threads);
}

CloudServer::~CloudServer() = default;

void CloudServer::Routes(int threads) {
  httplib::Server& s = *http_;
  // A count of zero or less would leave no thread to handle requests.
  threads = std::max(1, threads);
  // The server takes ownership of the queue.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  // The same limit the body parsers apply, enforced here while the body is still being read.
  s.set_payload_max_length(service_->config().limits.maxBodyBytes);
  s.set_read_timeout(10, 0);
  s.set_write_timeout(10, 0);
  s.set_keep_alive_max_count(1000);
  // Small answers go out at once instead of waiting on the client's acknowledgement.
  s.set_tcp_nodelay(true);
  // Pool threads are reused, so what the previous request left behind is cleared here. Unhandled
  // lets routing go on.
  s.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    tRequestStart = SteadyClock::now();
    tRequestPlayer.clear();
    tRequestNote.clear();
    return httplib::Server::HandlerResponse::Unhandled;
  });

  s.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
    Send(res, Reply{200, {{"ok", true}}, "", 0, ""});
  });
  s.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_->SignUp(req.remote_addr));
  });
  s.Post("/v1/sessions", [this](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_->SignIn(req.remote_addr, req.get_header_value("Authorization"), req.body));
  });
  s.Put("/v1/items", [this](const httplib::Request& req, httplib::Response& res) {
    Send(res, service_->Save(req.get_header_value("Authorization"), req.body));
  });
  s.Get("/v1/items", [this](const httplib::Request& req, httplib::Response& res) {
    std::string keys;
    // A null pointer means the parameter was absent, which differs from a present but empty
    // "keys=".
    bool some = req.has_param("keys");
    if (some) keys = req.get_param_value("keys");
    Send(res, service_->Load(req.get_header_value("Authorization"), some ? &keys : nullptr));
  });
  // Known paths with another method answer 405, not 404.
  auto notAllowed = [](const httplib::Request&, httplib::Response& res) {
    Send(res, ErrorReply(405, "method_not_allowed", "this path does not take that method"));
  };
  // These must be registered after the real routes, because the first match wins: GET on /v1/items
  // reaches Load above, and DELETE on it ends up here.
  for (const char* path : {"/v1/health", "/v1/players", "/v1/sessions", "/v1/items"}) {
    s.Get(path, notAllowed);
    s.Post(path, notAllowed);
    s.Put(path, notAllowed);
    s.Delete(path, notAllowed);
    s.Patch(path, notAllowed);
  }

  s.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        // The handler also runs for error replies that Send has written; their body is already
        // complete and must not be replaced.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        Reply r = ErrorReply(res.status, ErrorCode(res.status),
                             res.status == 404 ? "no such path" : "the request was refused");
        r.player = tRequestPlayer;
        Send(res, r);
        return httplib::Server::HandlerResponse::Handled;
      }));
  s.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown exception";
        try {
          if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        Reply r = ErrorReply(500, "server_error", "the server failed to answer");
        // The exception text goes to the log alone; the client gets the fixed sentence.
        r.note = what;
        r.player = tRequestPlayer;
        Send(res, r);
      });
  s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    // A start of zero means that the pre-routing handler did not run for this request, so no time
    // can be given.
    double ms =
        tRequestStart.time_since_epoch().count() == 0
            ? 0.0
            : std::chrono::duration<double, std::milli>(SteadyClock::now() - tRequestStart).count();
    char took[32];
    std::snprintf(took, sizeof took, "%.1fms", ms);
    std::string line = UtcNow() + " " + req.remote_addr + " " + Printable(req.method) + " " +
                       Printable(req.path) + " " + std::to_string(res.status) + " " + took +
                       " player=" + (tRequestPlayer.empty() ? "-" : tRequestPlayer);
    if (!tRequestNote.empty()) line += " note=\"" + Printable(tRequestNote) + "\"";
    // Reset so that a later request on this thread that fails before routing is not timed from
    // this one.
    tRequestStart = {};
    if (log_) log_(line);
  });
}

// Port 0 asks the system for a free port, which port_ then holds. With a fixed port, a failure
// leaves port_ unchanged.
bool CloudServer::Bind(const std::string& host, int port) {
  if (port == 0) {
    port_ = http_->bind_to_any_port(host);
    return port_ > 0;
  }
  if (!http_->bind_to_port(host, port)) return false;
  port_ = port;
  return true;
}

// Blocks the calling thread until the server stops, so Stop has to be called from another one.
bool CloudServer::Serve() {
  return http_->listen_after_bind();
}

void CloudServer::Stop() {
  http_->stop();
}

}  // namespace isl::cloud
