// islandfall-cloud: the cloud save server. See README.md for its API.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "CloudServer.hpp"
#include "CloudService.hpp"
#include "PostgresCloudStore.hpp"
#include "SqliteCloudStore.hpp"

namespace {

const char kUsage[] =
    "usage: islandfall-cloud [--listen HOST:PORT] [--db FILE | --postgres CONNINFO]\n"
    "                        [--identity-key-file FILE] [--player-rate N] [--address-rate N]\n"
    "                        [--session-hours H] [--threads N] [--port-file FILE]\n"
    "\n"
    "The Islandfall cloud save server: anonymous accounts with typed key-value saves,\n"
    "linked to game-services users whose identities are signed with the identity key.\n"
    "\n"
    "  --listen HOST:PORT        where to listen (default 127.0.0.1:8787; port 0: any free port)\n"
    "  --db FILE                 the SQLite store (default islandfall-cloud.sqlite)\n"
    "  --postgres CONNINFO       a PostgreSQL store instead (libpq connection string or URI;\n"
    "                            a password is better kept in PGPASSWORD or ~/.pgpass)\n"
    "  --identity-key-file FILE  the key game-services identities are signed with;\n"
    "                            without it, linking to game-services users is refused\n"
    "  --player-rate N           requests a player may make per second (default 10, 0: no limit)\n"
    "  --address-rate N          sign-ups and sign-ins per client address per second (default 5)\n"
    "  --session-hours H         how long a session lasts (default 24)\n"
    "  --threads N               connections served at once (default 32)\n"
    "  --port-file FILE          write the bound port to FILE once listening\n"
    "  --help                    this text\n";

// The defaults are repeated in the text of kUsage; change both together.
struct Options {
  std::string host = "127.0.0.1";
  int port = 8787;
  std::string db = "islandfall-cloud.sqlite";
  std::string postgres;
  std::string identityKeyFile;
  std::string portFile;
  int threads = 32;
  // Tells a given --db from the default path, which would otherwise seem to clash with --postgres.
  bool dbGiven = false;
  isl::cloud::ServiceConfig service;
};

// The whole string must be a number: for "10x" strtod stops at the x and the check fails. NaN
// fails the range comparisons. `out` is written even when the result is false.
bool ParseNumber(const std::string& s, double lo, double hi, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && out >= lo && out <= hi;
}

bool ParseListen(const std::string& s, Options& o) {
  // The last colon separates the port, as an IPv6 host has colons of its own: "[::1]:8787" gives
  // host "::1" and port 8787.
  size_t colon = s.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  double port;
  // The range is checked first, so the cast cannot overflow; comparing afterwards refuses
  // fractions such as 80.5.
  if (!ParseNumber(s.substr(colon + 1), 0, 65535, port) || port != static_cast<int>(port))
    return false;
  o.host = s.substr(0, colon);
  if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']')
    o.host = o.host.substr(1, o.host.size() - 2);
  o.port = static_cast<int>(port);
  return true;
}

/// 0: parsed; 1: --help; 2: bad arguments (message in `error`).
int Parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") return 1;
    // Takes the next argument and moves `i` past it, even if it looks like an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    double n;
    if (a == "--listen") {
      if (!value(v)) return 2;
      if (!ParseListen(v, o)) {
        error = "--listen takes HOST:PORT, not " + v;
        return 2;
      }
    } else if (a == "--db") {
      if (!value(o.db)) return 2;
      o.dbGiven = true;
    } else if (a == "--postgres") {
      if (!value(o.postgres)) return 2;
    } else if (a == "--identity-key-file") {
      if (!value(o.identityKeyFile)) return 2;
    } else if (a == "--port-file") {
      if (!value(o.portFile)) return 2;
    } else if (a == "--threads") {
      if (!value(v)) return 2;
      if (!ParseNumber(v, 1, 1024, n) || n != static_cast<int>(n)) {
        error = "--threads takes a whole number from 1 to 1024, not " + v;
        return 2;
      }
      o.threads = static_cast<int>(n);
    } else if (a == "--player-rate" || a == "--address-rate" || a == "--session-hours") {
      if (!value(v)) return 2;
      // Zero is allowed for the rates but not for a session's length.
      if (!ParseNumber(v, 0, 1e6, n) || (a == "--session-hours" && n <= 0)) {
        error = a + " takes a non-negative number, not " + v;
        return 2;
      }
      if (a == "--player-rate") {
        o.service.playerRate = n;
        // The burst follows the rate, with a floor for low ones: 10 per second allows 40 at once,
        // 0.5 per second still allows 4.
        o.service.playerBurst = std::max(4.0, 4 * n);
      } else if (a == "--address-rate") {
        o.service.addressRate = n;
        // Same scheme with 12: a rate of 5 gives a burst of 60, a rate of 0.5 gives 12.
        o.service.addressBurst = std::max(12.0, 12 * n);
      } else {
        o.service.sessionSeconds = static_cast<int64_t>(n * 3600);
      }
    } else {
      error = "unknown option " + a;
      return 2;
    }
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (o.dbGiven && !o.postgres.empty()) {
    error = "--db and --postgres name two stores; give one";
    return 2;
  }
  return 0;
}

/// The key's text without surrounding white space; "" (and `error`) when unusable.
std::string ReadKey(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  if (in) buf << in.rdbuf();
  // An empty file gets past this, because the failed copy marks `buf` and not `in`; the length
  // check below refuses it.
  if (!in) {
    error = "cannot read the identity key file " + path;
    return {};
  }
  std::string key = buf.str();
  size_t b = key.find_first_not_of(" \t\r\n"), e = key.find_last_not_of(" \t\r\n");
  // Without the trim, a newline at the end of the file would become part of the key. A file of
  // only white space gives an empty key.
  key = b == std::string::npos ? std::string() : key.substr(b, e - b + 1);
  if (key.size() < 16) {
    error = "the identity key in " + path + " is shorter than 16 characters";
    return {};
  }
  return key;
}

// Keeps lines whole when the server and the signal thread log at once.
std::mutex gLogMu;
void LogLine(const std::string& line) {
  std::lock_guard lock(gLogMu);
  std::fprintf(stdout, "%s\n", line.c_str());
  // Output to a pipe or file is buffered, so without the flush lines would show up late.
  std::fflush(stdout);
}

}  // namespace

// Exits with 2 for bad arguments or an unusable key, 1 when the store, the listening or the
// serving fails, and 0 after --help or a normal stop.
int main(int argc, char** argv) {
  Options opt;
  std::string error;
  int parsed = Parse(argc, argv, opt, error);
  if (parsed == 1) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (parsed == 2) {
    std::fprintf(stderr, "islandfall-cloud: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Read before the store is opened, so a bad key file ends the run without creating a database.
  if (!opt.identityKeyFile.empty()) {
    opt.service.identityKey = ReadKey(opt.identityKeyFile, error);
    if (opt.service.identityKey.empty()) {
      std::fprintf(stderr, "islandfall-cloud: %s\n", error.c_str());
      return 2;
    }
  }

  // SIGINT and SIGTERM end the server gracefully: a thread waits for them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before any thread starts, since threads inherit the mask. A thread with these
  // signals unblocked could receive one, and its default action would end the process before
  // sigwait saw it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Otherwise writing to a connection the client has closed could kill the process.
  std::signal(SIGPIPE, SIG_IGN);

  std::shared_ptr<isl::cloud::ICloudStore> store;
  try {
    if (!opt.postgres.empty())
      store = std::make_shared<isl::cloud::PostgresCloudStore>(opt.postgres);
    else
      store = std::make_shared<isl::cloud::SqliteCloudStore>(opt.db);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "islandfall-cloud: %s\n", e.what());
    return 1;
  }
  auto service = std::make_shared<isl::cloud::CloudService>(store, opt.service);
  isl::cloud::CloudServer server(service, LogLine, opt.threads);
  if (!server.Bind(opt.host, opt.port)) {
    std::fprintf(stderr, "islandfall-cloud: cannot listen on %s:%d\n", opt.host.c_str(), opt.port);
    return 1;
  }
  // Prints server.port() and not `opt.port`, which stays 0 when any free port was asked for.
  LogLine("islandfall-cloud listening on " + opt.host + ":" + std::to_string(server.port()) +
          " with " + store->Describe() +
          (opt.service.identityKey.empty() ? "; game-services linking is off" : ""));
  if (!opt.portFile.empty()) {
    // Written under another name and then renamed, so whoever waits for the port file does not see
    // it empty or half written.
    std::string tmp = opt.portFile + ".tmp";
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the rename.
    std::ofstream(tmp) << server.port() << "\n";
    std::rename(tmp.c_str(), opt.portFile.c_str());
  }
  std::atomic<bool> signalled{false};
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    // Set before Stop, so that once Stop makes Serve return, the main thread sees it and sends no
    // second signal.
    signalled = true;
    LogLine(std::string("islandfall-cloud stopping on ") + strsignal(sig));
    server.Stop();
  });
  bool ok = server.Serve();
  // Serving ended on its own: wake the waiter so it can be joined.
  if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
  // The SIGTERM sent above is blocked in the waiter too, so sigwait takes it and the process lives
  // on. The join must precede the return because the waiter uses locals of main by reference.
  waiter.join();
  return ok ? 0 : 1;
}
