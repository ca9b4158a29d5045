/*
 * Saves and loads items on an HTTP server and reports results through futures completed on the
 * game thread. Public methods check their preconditions and Submit a job; Run executes jobs one by
 * one on a worker thread, and the closure each returns is run later by Pump on the game thread.
 * Connection belongs to the worker and the player and flags to the game thread, so only the
 * queues, stopping and busy need the mutex. Callers must initialise, then sign in, then save or
 * load, because each step tests what the previous completion set.
 */
#include "platform/services/HttpCloudSave.hpp"

#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/GameServices.hpp"

namespace isl {

using nlohmann::json;

namespace {

/// An answer from the server, or why there was none.
struct Answer {
  // Also put back to 0 when a 2xx answer has an unusable body, so that ok() turns false.
  int status = 0;  // 0: no answer
  // Once ok() is true for an answer from Call this is a JSON object; on an error status it may be
  // anything, including a discarded value, and must be tested first.
  json body;
  std::string error;
  bool ok() const { return status >= 200 && status < 300; }
  std::string code() const {
    if (body.is_object() && body.contains("error") && body["error"].is_object() &&
        body["error"].value("code", json()).is_string())
      return body["error"]["code"].get<std::string>();
    return {};
  }
};

/// The worker's side: the connection and the account. Touched only on the worker thread.
struct Connection {
  std::string server;
  float timeout = 5;
  std::string accountPath;
  // Null until the first request and after a broken connection; Call creates a new client when it
  // finds none.
  std::unique_ptr<httplib::Client> http;
  bool accountRead = false;
  /// The account file's accounts, one per server: {"<server>": {"playerId", "credential"}}.
  json accounts = json::object();
  // The lasting secret from the account file, used to open sessions; empty when this device has no
  // account on the server.
  std::string credential;
  // Kept in memory only and replaced each time OpenSession succeeds.
  std::string session;
};

/// Writes `text` to `path` readable by this user only, replacing it whole.
bool WritePrivateFile(const std::string& path, const std::string& text, std::string& error) {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // The text goes to a temporary file in the same folder and is then renamed over the target, so a
  // failure part-way leaves the previous file intact.
  std::string tmp = path + ".tmp";
  // A leftover temporary file could carry wider permissions: start afresh.
  std::filesystem::remove(tmp, ec);
  // The mode is given at creation, so the file is never open to other users even briefly, and
  // O_EXCL refuses a file that reappeared after the removal.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot write " + tmp;
    return false;
  }
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // ok stands last in these two lines so that fsync and close still run after a failed write; the
  // other way round, the descriptor would leak.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::filesystem::remove(tmp, ec);
    error = "cannot write " + path;
    return false;
  }
  return true;
}

/// Whether the server takes `key`: 1 to 64 of A-Z a-z 0-9 _ . -
bool ServerKey(const std::string& key) {
  if (key.empty() || key.size() > 64) return false;
  // The cast matters because isalnum is undefined for negative values, which bytes above 127
  // become where char is signed.
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-')
      return false;
  return true;
}

// The declared type and the JSON value must agree. Whatever does not fit is returned as Unreadable
// with its raw JSON text, so one odd item does not fail the whole load.
CloudItem ItemFromJson(const json& entry) {
  if (!entry.is_object()) return CloudItem(CloudItem::Kind::Unreadable, entry.dump());
  auto t = entry.find("type");
  std::string type = t != entry.end() && t->is_string() ? t->get<std::string>() : "";
  auto value = entry.find("value");
  if (value != entry.end()) {
    if (type == "string" && value->is_string())
      return CloudItem(CloudItem::Kind::String, value->get<std::string>());
    if (type == "int" && value->is_number_integer()) {
      // Read as 64 bits first so the range can be tested: 3000000000 exceeds INT32_MAX
      // (2147483647) and ends up Unreadable instead of wrapping.
      int64_t v = value->get<int64_t>();
      if (v >= INT32_MIN && v <= INT32_MAX)
        return CloudItem::From(CloudValue(static_cast<int32_t>(v)));
    }
    // Any JSON number will do, since a whole float may arrive as 3 and not 3.0.
    if (type == "float" && value->is_number())
      return CloudItem::From(CloudValue(static_cast<float>(value->get<double>())));
  }
  return CloudItem(CloudItem::Kind::Unreadable, entry.dump());
}

}  // namespace

// The worker thread and each posted Pump own this through a shared pointer, so jobs and
// completions can use a raw one. A shared pointer inside a queued job would make the object own
// itself.
struct HttpCloudSave::Impl : std::enable_shared_from_this<Impl> {
  /// Work for the worker; returns what completes it on the game thread.
  using Job = std::function<std::function<void()>(Connection&)>;

  Application* app = nullptr;
  CloudSettings settings;
  // Game thread only.
  bool initialized = false;
  // Empty means not signed in; set only by a successful sign-in's completion.
  std::string player;
  // Jobs submitted whose completion has not yet run; Pump keeps rescheduling itself while this is
  // above zero.
  int outstanding = 0;
  // True while a Pump is posted but has not started, so at most one is waiting.
  bool pumping = false;
  bool closed = false;
  // Shared with the worker.
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Job> jobs;
  std::vector<std::function<void()>> done;
  bool stopping = false;
  // Non-null only around a request. Call clears it under the mutex before it can destroy the
  // client, so Stop never touches a dead one.
  httplib::Client* busy = nullptr;  // the client of the request under way
  std::thread worker;
  Connection conn;

  // Separate from construction because shared_from_this works only once a shared pointer owns the
  // object.
  void Start() {
    worker = std::thread([self = shared_from_this()] { self->Run(); });
  }

  void Stop() {
    {
      // Call tests stopping and publishes busy under this same lock: either it sees the flag and
      // sends nothing, or its client is told to stop here.
      std::lock_guard lock(mu);
      stopping = true;
      if (busy) busy->stop();
    }
    cv.notify_all();
    if (worker.joinable()) worker.join();
    // From now on a Pump that was already posted returns at once, so leftover completions do not
    // run after shutdown.
    closed = true;
  }

  /// Queues `job`; should it throw (an answer of an unexpected shape), `failed`
  /// completes it on the game thread with the reason instead.
  void Submit(Job job, std::function<void(const std::string&)> failed) {
    ++outstanding;
    Job guarded = [job = std::move(job), failed = std::move(failed)](Connection& c) {
      try {
        return job(c);
      } catch (const std::exception& e) {
        // The client is dropped after an exception, and the next Call connects afresh. An
        // exception that left the worker function would end the whole program, hence this catch.
        c.http.reset();
        std::string why = std::string("the server's answer could not be read (") + e.what() + ")";
        return std::function<void()>([failed, why] { failed(why); });
      }
    };
    {
      std::lock_guard lock(mu);
      jobs.push_back(std::move(guarded));
    }
    cv.notify_all();
    SchedulePump();
  }

  void SchedulePump() {
    if (pumping) return;
    pumping = true;
    app->Post([self = shared_from_this()] { self->Pump(); });
  }

  // Runs finished requests' completions, a frame at a time, while any is out.
  void Pump() {
    // Cleared before the completions run, so that one of them calling Submit can post the next
    // Pump.
    pumping = false;
    if (closed) return;
    std::vector<std::function<void()>> ready;
    {
      std::lock_guard lock(mu);
      // Taken out under the lock but run without it: a completion may call Submit, which locks the
      // same mutex and would otherwise deadlock.
      ready.swap(done);
    }
    for (auto& fn : ready) {
      --outstanding;
      fn();
    }
    if (outstanding > 0) SchedulePump();
  }

  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return stopping || !jobs.empty(); });
        // Tested before the queue, so jobs still waiting at shutdown are not started.
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      // Runs without the lock, so the game thread can queue more work during a slow request.
      std::function<void()> finish = job(conn);
      std::lock_guard lock(mu);
      done.push_back(std::move(finish));
    }
  }

  // --- worker side ---

  Answer Call(Connection& c, const std::string& method, const std::string& path,
              const std::string& body, const std::string& bearer) {
    Answer a;
    if (!c.http) {
      c.http = std::make_unique<httplib::Client>(c.server);
      if (!c.http->is_valid()) {
        a.error = "the server address " + c.server + " cannot be used";
        c.http.reset();
        return a;
      }
      // The timeout is split into whole seconds and microseconds: 2.5 gives 2 and 500000.
      time_t sec = static_cast<time_t>(c.timeout);
      time_t usec = static_cast<time_t>(std::lround((c.timeout - sec) * 1e6));
      c.http->set_connection_timeout(sec, usec);
      c.http->set_read_timeout(sec, usec);
      c.http->set_write_timeout(sec, usec);
      c.http->set_keep_alive(true);
      c.http->set_tcp_nodelay(true);
    }
    {
      std::lock_guard lock(mu);
      if (stopping) {
        a.error = "the cloud save is shutting down";
        return a;
      }
      busy = c.http.get();
    }
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    // Any method other than GET and PUT is sent as a POST.
    httplib::Result r = method == "GET"   ? c.http->Get(path, headers)
                        : method == "PUT" ? c.http->Put(path, headers, body, "application/json")
                                          : c.http->Post(path, headers, body, "application/json");
    {
      std::lock_guard lock(mu);
      busy = nullptr;
    }
    if (!r) {
      a.error = "no answer from " + c.server + " (" + httplib::to_string(r.error()) + ")";
      // A broken connection is not reused.
      c.http.reset();
      return a;
    }
    a.status = r->status;
    // With exceptions off, a body that is not JSON becomes a discarded value; error pages from a
    // proxy, for example, need not be JSON.
    a.body = json::parse(r->body, nullptr, /*allow_exceptions=*/false);
    if (!a.ok()) {
      std::string message;
      if (a.body.is_object() && a.body.contains("error") && a.body["error"].is_object())
        message = a.body["error"].value("message", "");
      a.error = "the server answered " + std::to_string(a.status) +
                (message.empty() ? std::string() : ": " + message);
    } else if (a.body.is_discarded() || !a.body.is_object()) {
      // A success without an object counts as a failure, which lets callers use find and value on
      // the body after testing ok() alone.
      a.status = 0;
      a.error = "the server's answer is not a JSON object";
    }
    return a;
  }

  /// Reads the device's accounts once. A file that cannot be read as one is
  /// moved aside (kept, as every damaged store is) and a note says so.
  void ReadAccount(Connection& c, std::vector<std::string>& notes) {
    if (c.accountRead) return;
    // Set before the attempt, so a bad file is reported once and not at every sign-in.
    c.accountRead = true;
    std::error_code ec;
    if (!std::filesystem::exists(c.accountPath, ec)) return;
    std::ifstream in(c.accountPath, std::ios::binary);
    std::stringstream buf;
    if (in) buf << in.rdbuf();
    json doc = json::parse(buf.str(), nullptr, false);
    auto accounts = doc.is_object() ? doc.find("accounts") : doc.end();
    if (!in || !doc.is_object() || accounts == doc.end() || !accounts->is_object()) {
      std::string aside = c.accountPath + ".corrupt-" + std::to_string(std::time(nullptr));
      std::filesystem::rename(c.accountPath, aside, ec);
      notes.push_back("the account file " + c.accountPath + " could not be read; it was moved to " +
                      aside + " and this device signs in afresh");
      return;
    }
    // The entries of all servers are kept, because SaveAccount writes the whole file back and
    // would otherwise lose the others.
    c.accounts = *accounts;
    // A credential is only ever sent to the server that issued it.
    auto mine = c.accounts.find(c.server);
    if (mine != c.accounts.end() && mine->is_object()) {
      auto cred = mine->find("credential");
      if (cred != mine->end() && cred->is_string()) c.credential = cred->get<std::string>();
    }
  }

  bool SaveAccount(Connection& c, const std::string& credential, const std::string& playerId,
                   std::string& error) {
    // Works on a copy and updates the connection only after the file is written, so a failed save
    // leaves the accounts and credential in memory unchanged.
    json accounts = c.accounts;
    accounts[c.server] = {{"playerId", playerId}, {"credential", credential}};
    json doc = {{"accounts", accounts}};
    if (!WritePrivateFile(c.accountPath, doc.dump(2) + "\n", error)) return false;
    c.accounts = std::move(accounts);
    c.credential = credential;
    return true;
  }

  /// Opens a session with the stored credential; the answer as the server gave it.
  Answer OpenSession(Connection& c, const std::string& identity) {
    json body = json::object();
    if (!identity.empty()) body["identity"] = identity;
    Answer a = Call(c, "POST", "/v1/sessions", body.dump(), c.credential);
    if (a.ok()) {
      // Both fields are checked here because callers extract playerId as a string without testing
      // it. Status 0 also keeps SignIn from treating this as a refusal (401 or 403) and falling
      // back to another account.
      if (!a.body.value("session", json()).is_string() ||
          !a.body.value("playerId", json()).is_string()) {
        a.status = 0;
        a.error = "the server's sign-in answer lacks a session";
        return a;
      }
      c.session = a.body["session"].get<std::string>();
    }
    return a;
  }

  /// Signs in; the player id, or "" with `error` set. `notes` gets lines worth a warning.
  std::string SignIn(Connection& c, const std::string& identity, std::string& error,
                     std::vector<std::string>& notes, bool& linked) {
    // Tries three ways in turn: the game-services identity, the stored credential, then a newly
    // made player. Only a definite refusal moves on to the next; any other failure ends the
    // sign-in with an error.
    linked = false;
    ReadAccount(c, notes);
    c.session.clear();
    if (!identity.empty()) {
      Answer a = OpenSession(c, identity);
      // The 401 is put down to the stored credential, so the identity is tried once more without
      // it.
      if (a.status == 401 && !c.credential.empty()) {
        notes.push_back("the server no longer knows this device's account");
        c.credential.clear();
        a = OpenSession(c, identity);
      }
      if (a.ok()) {
        std::string id = a.body["playerId"].get<std::string>();
        linked = a.body.value("linked", false);
        if (a.body.value("credential", json()).is_string()) {
          std::string saveError;
          // The game-services user's account now lives on this device too.
          if (!SaveAccount(c, a.body["credential"].get<std::string>(), id, saveError))
            notes.push_back(saveError + "; this device will need the game-services sign-in again");
        }
        return id;
      }
      // Only 403 falls through to the anonymous path. No answer (status 0) or a 500 stops here, so
      // an outage does not switch the player to another account.
      if (a.status != 403) {
        error = a.error;
        return {};
      }
      notes.push_back("the game-services identity was refused (" + a.error +
                      "); signing in anonymously");
    }
    if (!c.credential.empty()) {
      Answer a = OpenSession(c, "");
      if (a.ok()) return a.body["playerId"].get<std::string>();
      // As above, only a 401 gives up the stored account; a timeout returns an error and keeps the
      // credential for the next try.
      if (a.status != 401) {
        error = a.error;
        return {};
      }
      notes.push_back("the server no longer knows this device's account; starting a new one");
      c.credential.clear();
    }
    Answer made = Call(c, "POST", "/v1/players", "{}", "");
    if (!made.ok() || !made.body.value("credential", json()).is_string()) {
      error = made.ok() ? "the server's sign-up answer lacks a credential" : made.error;
      return {};
    }
    // Stored before the session is opened: if opening fails, the next sign-in reuses this account
    // and does not create another. If storing fails, the sign-in fails too, since the device could
    // not return to the account later.
    if (!SaveAccount(c, made.body["credential"].get<std::string>(), made.body.value("playerId", ""),
                     error))
      return {};
    Answer a = OpenSession(c, "");
    if (!a.ok()) {
      error = a.error;
      return {};
    }
    return a.body["playerId"].get<std::string>();
  }

  /// A request with the session; an expired or replaced session is renewed once.
  Answer Authorised(Connection& c, const std::string& method, const std::string& path,
                    const std::string& body) {
    // The request is repeated at most once, so a second 401 goes to the caller. Renewal uses the
    // credential alone, without the identity; when there is no credential, the first 401 is
    // returned as it is.
    Answer a = Call(c, method, path, body, c.session);
    if (a.status == 401 && !c.credential.empty()) {
      Answer renewed = OpenSession(c, "");
      if (!renewed.ok()) return renewed;
      a = Call(c, method, path, body, c.session);
    }
    return a;
  }

  // --- game thread ---

  static void Warn(const std::string& what, const std::string& why) {
    Log::Warning("cloud save: " + what + " failed: " + why);
  }

  // Completes a future without the worker. Despite its name it also carries results that are not
  // failures, such as LoadAsync's empty one; the value is set from a posted callback, not before
  // the caller has the future.
  template <class T>
  Future<T> Failed(T value) {
    Future<T> f;
    app->Post([f, value = std::move(value)] { f.Set(value); });
    return f;
  }
};

HttpCloudSave::HttpCloudSave(Application& app, CloudSettings settings, std::string accountPath)
    : impl_(std::make_shared<Impl>()) {
  impl_->app = &app;
  impl_->settings = std::move(settings);
  // The connection is filled in before Start, while no worker exists, so no lock is needed.
  impl_->conn.server = impl_->settings.server;
  impl_->conn.timeout = impl_->settings.timeoutSeconds;
  impl_->conn.accountPath =
      accountPath.empty() ? CloudAccountPath(app.dataDir()) : std::move(accountPath);
  impl_->Start();
}

HttpCloudSave::~HttpCloudSave() {
  // Needed explicitly: the worker holds a shared pointer to the implementation, so releasing this
  // one would neither end the thread nor free the object.
  impl_->Stop();
}

const CloudSettings& HttpCloudSave::settings() const {
  return impl_->settings;
}

Future<Status> HttpCloudSave::InitializeAsync() {
  std::string why;
  // An unusable address is refused here, before any job is queued.
  if (!ValidServerAddress(impl_->settings.server, &why)) {
    Status st = Status::Fail("the cloud server address '" + impl_->settings.server +
                             "' cannot be used: " + why);
    Impl::Warn("initialisation", st.message);
    return impl_->Failed(st);
  }
  Future<Status> f;
  impl_->Submit(
      [impl = impl_.get(), f](Connection& c) -> std::function<void()> {
        Answer a = impl->Call(c, "GET", "/v1/health", "", "");
        Status st = a.ok() ? Status::Ok() : Status::Fail(a.error);
        return [impl, f, st] {
          if (st.ok)
            impl->initialized = true;
          else
            Impl::Warn("initialisation", st.message);
          f.Set(st);
        };
      },
      [f](const std::string& why) {
        Impl::Warn("initialisation", why);
        f.Set(Status::Fail(why));
      });
  return f;
}

bool HttpCloudSave::IsSignedIn() const {
  return !impl_->player.empty();
}

Future<Status> HttpCloudSave::SignInAnonymouslyAsync() {
  if (!impl_->initialized)
    return impl_->Failed(Status::Fail("sign-in before the cloud services were initialised"));
  Future<Status> f;
  // Authentication may finish after this object is gone. A weak pointer does not prolong the
  // implementation's life, and start then fails the future instead of leaving it pending.
  std::weak_ptr<Impl> weak = impl_;
  auto start = [weak, f](std::string identity) {
    auto impl = weak.lock();
    if (!impl || impl->closed) return f.Set(Status::Fail("the cloud save was closed"));
    impl->Submit(
        [raw = impl.get(), f, identity](Connection& c) -> std::function<void()> {
          std::string error;
          std::vector<std::string> notes;
          bool linked = false;
          std::string id = raw->SignIn(c, identity, error, notes, linked);
          return [raw, f, id, error, notes, linked] {
            for (const auto& n : notes) Log::Warning("cloud save: " + n);
            if (id.empty()) {
              Impl::Warn("sign-in", error);
              f.Set(Status::Fail("sign-in failed: " + error));
              return;
            }
            Log::Message("cloud save: signed in to " + raw->settings.server + " as " + id +
                         (linked ? ", linked to the game-services user" : ""));
            // Set on the game thread by the completion; this is what opens SaveAsync and
            // LoadAsync.
            raw->player = id;
            f.Set(Status::Ok());
          };
        },
        [f](const std::string& why) {
          Impl::Warn("sign-in", why);
          f.Set(Status::Fail("sign-in failed: " + why));
        });
  };
  // The platform's statement of its signed-in user lets the server link this
  // account to that user; a platform still signing in is waited for.
  IGameServices* gs = impl_->app->GetService<IGameServices>();
  if (gs && gs->localUser().authenticated) {
    start(gs->ServerIdentity());
  } else if (gs && gs->active()) {
    // A failed authentication does not fail the sign-in; it goes on with an empty identity, that
    // is, anonymously.
    gs->Authenticate([gs, start](bool ok) { start(ok ? gs->ServerIdentity() : std::string()); });
  } else {
    start({});
  }
  return f;
}

std::string HttpCloudSave::PlayerId() const {
  return impl_->player;
}

Future<Status> HttpCloudSave::SaveAsync(CloudData data) {
  if (impl_->player.empty())
    return impl_->Failed(Status::Fail("cloud save without a signed-in player"));
  json items = json::object();
  // Floats are widened to double for JSON and narrowed again by ItemFromJson, which restores the
  // same value: 0.1f travels as 0.10000000149011612 and comes back as 0.1f.
  for (const auto& [key, value] : data) {
    if (auto* s = std::get_if<std::string>(&value))
      items[key] = {{"type", "string"}, {"value", *s}};
    else if (auto* i = std::get_if<int32_t>(&value))
      items[key] = {{"type", "int"}, {"value", *i}};
    else
      items[key] = {{"type", "float"}, {"value", static_cast<double>(std::get<float>(value))}};
  }
  std::string body;
  // dump throws on text that is not valid UTF-8. Serialising here, before Submit, refuses the
  // whole save with a clear reason and sends nothing.
  try {
    body = json{{"items", std::move(items)}}.dump();
  } catch (const json::exception&) {
    Status st = Status::Fail("a value is not valid UTF-8 text");
    Impl::Warn("save", st.message);
    return impl_->Failed(st);
  }
  Future<Status> f;
  impl_->Submit(
      [impl = impl_.get(), f, body = std::move(body)](Connection& c) {
        Answer a = impl->Authorised(c, "PUT", "/v1/items", body);
        Status st = a.ok() ? Status::Ok() : Status::Fail(a.error);
        return std::function<void()>([f, st] {
          if (!st.ok) Impl::Warn("save", st.message);
          f.Set(st);
        });
      },
      [f](const std::string& why) {
        Impl::Warn("save", why);
        f.Set(Status::Fail(why));
      });
  return f;
}

Future<CloudLoadResult> HttpCloudSave::LoadAsync(std::set<std::string> keys) {
  if (impl_->player.empty()) {
    CloudLoadResult r;
    r.status = Status::Fail("cloud load without a signed-in player");
    return impl_->Failed(r);
  }
  if (keys.empty()) return impl_->Failed(CloudLoadResult{});
  // Keys the server cannot hold are absent by definition; the rest need no escaping.
  std::string list;
  // For the keys "gold", "bad key" and "xp" the list becomes "gold,xp", as a space is not allowed
  // in a key.
  for (const auto& k : keys)
    if (ServerKey(k)) list += (list.empty() ? "" : ",") + k;
  // With every key filtered out there is nothing to ask for, so the result is empty and no request
  // is made.
  if (list.empty()) return impl_->Failed(CloudLoadResult{});
  std::string path = "/v1/items?keys=" + list;
  Future<CloudLoadResult> f;
  impl_->Submit(
      [impl = impl_.get(), f, path](Connection& c) {
        Answer a = impl->Authorised(c, "GET", path, "");
        CloudLoadResult r;
        // Keys the server does not return are simply missing from items; only a failed request or
        // an answer without an items object fails the load.
        if (!a.ok()) {
          r.status = Status::Fail(a.error);
        } else if (auto it = a.body.find("items"); it == a.body.end() || !it->is_object()) {
          r.status = Status::Fail("the server's answer holds no items");
        } else {
          for (auto e = it->begin(); e != it->end(); ++e)
            r.items[e.key()] = ItemFromJson(e.value());
        }
        return std::function<void()>([f, r] {
          if (!r.status.ok) Impl::Warn("load", r.status.message);
          f.Set(r);
        });
      },
      [f](const std::string& why) {
        Impl::Warn("load", why);
        CloudLoadResult r;
        r.status = Status::Fail(why);
        f.Set(r);
      });
  return f;
}

}  // namespace isl
