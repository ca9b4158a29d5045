// The game's HTTP cloud save against a real islandfall-cloud on loopback.
#include "platform/services/HttpCloudSave.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/services/EmbeddedCloudSave.hpp"
#include "platform/services/GameServices.hpp"
#include "platform/services/ProfileServices.hpp"
#include "support/CloudServerProcess.hpp"
#include "support/TestApp.hpp"

namespace isl::test {
namespace {

// Devices and the server's key file share this key, since the server can check a statement only if
// both sides hold the same one.
const char kKey[] = "test-identity-key-0123456789";

// A file that cannot be opened reads as empty text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// A device: an application on a data folder of its own.
struct Device {
  // Declared before the application, so the folder is made first and removed only after the
  // application is gone.
  TempDir dir;
  std::unique_ptr<Application> app;
  explicit Device() {
    AppConfig cfg;
    cfg.dataDir = dir.path;
    app = std::make_unique<Application>(cfg);
  }
  // Steps this device's application until the future is ready, for at most the helper's default of
  // 5 seconds. A timeout records a test failure and still returns a failed result, so the caller
  // can go on without reading a future that has no value.
  template <class T>
  T Await(const Future<T>& f) {
    EXPECT_TRUE(StepUntilAnswered(*app, [&] { return f.ready(); }));
    if (f.ready()) return f.get();
    T none{};
    // A Status is the result itself, while the other result types carry one in a status member, so
    // the choice has to be made at compile time.
    if constexpr (std::is_same_v<T, Status>)
      none = Status::Fail("no result in time");
    else
      none.status = Status::Fail("no result in time");
    return none;
  }
  /// Initialises and signs in; false on failure.
  bool SignIn(ICloudSave& cloud) {
    // Sign-in is only asked for once initialisation has succeeded.
    Status init = Await(cloud.InitializeAsync());
    if (!init.ok) return false;
    return Await(cloud.SignInAnonymouslyAsync()).ok;
  }
};

// Echo to stderr is off while a test runs, as many of these tests cause errors on purpose; the log
// capture is what they read instead.
class HttpCloudSaveTest : public ::testing::Test {
 protected:
  HttpCloudSaveTest() { Log::SetEchoToStderr(false); }
  ~HttpCloudSaveTest() override { Log::SetEchoToStderr(true); }
  // Options in extra go after the common ones. A failed start prints the server's own log.
  void StartServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {
        "--db", serverDir.path + "/cloud.db", "--player-rate", "0", "--address-rate", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    server = std::make_unique<CloudServerProcess>(serverDir.path, args);
    ASSERT_TRUE(server->Start()) << server->LogText();
  }
  // Call this only after StartServer: the server pointer is null before that, and the URL needs
  // the port the process reported.
  std::shared_ptr<HttpCloudSave> Client(Device& d, float timeout = 3) {
    return std::make_shared<HttpCloudSave>(*d.app, CloudSettings{server->url(), timeout});
  }

  // Members are destroyed in reverse order, so the server process is stopped before the folder
  // with its database and log is removed.
  TempDir serverDir;
  std::unique_ptr<CloudServerProcess> server;
  LogCapture log;
};

TEST_F(HttpCloudSaveTest, SavesAndLoadsEveryTypeAndSignsInToTheSameAccountNextRun) {
  StartServer();
  Device d;
  std::string player;
  {
    // This scope drops the first client, so the later one has to find its account in the file on
    // disk.
    auto cloud = Client(d);
    ASSERT_TRUE(d.SignIn(*cloud)) << server->LogText();
    ASSERT_TRUE(cloud->IsSignedIn());
    player = cloud->PlayerId();
    // A search from the end that starts at position 0 can only match at the very start, so this
    // tests the prefix.
    EXPECT_EQ(player.rfind("p-", 0), 0u);
    // The values sit at the edges of their types: text beyond ASCII, the smallest int, an empty
    // string and the largest finite float. The seven entries have six distinct keys, because Rank
    // appears twice.
    CloudData data = {{"PlayerName", std::string("Zoë")},
                      {"Coin", int32_t(INT32_MIN)},
                      {"SFX", 0.1f},
                      {"Rank", int32_t(3)},
                      {"Rank", int32_t(4)},  // later duplicates win
                      {"Empty", std::string()},
                      {"Big", 3.4028235e38f}};
    Status saved = d.Await(cloud->SaveAsync(data));
    ASSERT_TRUE(saved.ok) << saved.message;
  }
  // The account file holds this server's credential, for this user's eyes only.
  std::string account = CloudAccountPath(d.dir.path);
  struct stat st {};
  ASSERT_EQ(stat(account.c_str(), &st), 0);
  // The mask keeps the permission bits alone; 0600 lets the owner read and write and gives nobody
  // else access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(ReadText(account).find(server->url()), std::string::npos);

  auto again = Client(d);  // the next run
  ASSERT_TRUE(d.SignIn(*again));
  EXPECT_EQ(again->PlayerId(), player);
  CloudLoadResult r =
      d.Await(again->LoadAsync({"PlayerName", "Coin", "SFX", "Rank", "Empty", "Big", "Absent"}));
  ASSERT_TRUE(r.status.ok) << r.status.message;
  // Seven keys are asked for and six come back: a key that was never saved is left out of the
  // result, not returned as an empty item.
  ASSERT_EQ(r.items.size(), 6u);
  EXPECT_EQ(r.items["PlayerName"].AsString(), "Zoë");
  EXPECT_EQ(r.items["Coin"].kind(), CloudItem::Kind::Int);
  EXPECT_EQ(r.items["Coin"].Text(), "-2147483648");
  EXPECT_EQ(r.items["SFX"].kind(), CloudItem::Kind::Float);
  // The comparison is exact on purpose. 0.1f has no finite binary form equal to 0.1, so the text
  // must carry enough digits to give back the very same float.
  EXPECT_EQ(ParseCloudFloat(r.items["SFX"].Text()), 0.1f);
  EXPECT_EQ(r.items["Rank"].Text(), "4");
  EXPECT_EQ(r.items["Empty"].AsString(), "");
  EXPECT_EQ(ParseCloudFloat(r.items["Big"].Text()), 3.4028235e38f);
  // No secret reaches the game's log.
  std::string credential = ReadText(account);
  // The searched text is 15 characters long, so adding 15 lands on the first character of the
  // credential, and the next 64 are taken as its value.
  credential = credential.substr(credential.find("\"credential\": \"") + 15, 64);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.find(credential), std::string::npos) << line;
}

TEST_F(HttpCloudSaveTest, ASilentServerNeverStallsAFrameAndTimesOut) {
  // A socket that takes connections and never answers.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, which makes the system pick a free one; getsockname below reads back
  // which.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The system completes connections into this backlog without any accept call, so the client
  // connects and then waits for an answer that never comes.
  ASSERT_EQ(listen(fd, 8), 0);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  Device d;
  auto cloud = std::make_shared<HttpCloudSave>(
      *d.app, CloudSettings{"http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)), 0.3f});
  Future<Status> init = cloud->InitializeAsync();
  int frames = 0;
  auto start = std::chrono::steady_clock::now();
  // The comma expression counts each check of the condition, which is one per frame plus the
  // first, and then yields whether the future is ready.
  EXPECT_TRUE(StepUntilAnswered(*d.app, [&] { return ++frames, init.ready(); }));
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The bound sits a little below the 0.3 s timeout; a shorter wait would mean the request failed
  // for some other reason than the silence.
  EXPECT_GE(waited, 0.25);
  // Each frame sleeps about a millisecond, so 0.3 s has room for far more than 20. A request that
  // blocked the frame would leave the count at a handful.
  EXPECT_GT(frames, 20);  // the game went on stepping while the request waited
  ASSERT_TRUE(init.ready());
  EXPECT_FALSE(init.get().ok);
  EXPECT_TRUE(
      log.HasContaining("cloud save: initialisation failed: no answer from http://127.0.0.1:"));
  close(fd);
}

TEST_F(HttpCloudSaveTest, FailuresAreLoggedAndReportedAsFailedStatuses) {
  StartServer();
  Device d;
  auto cloud = Client(d);
  EXPECT_FALSE(d.Await(cloud->SaveAsync({{"Coin", int32_t(1)}})).ok);  // not signed in
  ASSERT_TRUE(d.SignIn(*cloud));
  // A value the server refuses (a key it cannot hold) fails that save alone.
  Status bad = d.Await(cloud->SaveAsync({{"no spaces allowed", int32_t(1)}}));
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.message.find("422"), std::string::npos) << bad.message;
  // The session and the client survive the refusal, so a valid save straight afterwards goes
  // through.
  EXPECT_TRUE(d.Await(cloud->SaveAsync({{"Coin", int32_t(2)}})).ok);
  // Stop waits for the process to end, so nothing is listening when the next request goes out. It
  // also resets the port, so url() no longer gives a usable address from here on.
  server->Stop(SIGKILL);
  Status down = d.Await(cloud->SaveAsync({{"Coin", int32_t(3)}}));
  EXPECT_FALSE(down.ok);
  CloudLoadResult r = d.Await(cloud->LoadAsync({"Coin"}));
  EXPECT_FALSE(r.status.ok);
  EXPECT_TRUE(log.HasContaining("cloud save: save failed: the server answered 422"));
  EXPECT_TRUE(log.HasContaining("cloud save: save failed: no answer from"));
  EXPECT_TRUE(log.HasContaining("cloud save: load failed: no answer from"));
  // A bad address fails at once, before any request.
  auto nowhere = std::make_shared<HttpCloudSave>(*d.app, CloudSettings{"ftp://x", 1});
  EXPECT_FALSE(d.Await(nowhere->InitializeAsync()).ok);
}

TEST_F(HttpCloudSaveTest, TheAccountFileKeepsOneAccountAServerAndADamagedOneIsKept) {
  StartServer();
  Device d;
  std::string path = CloudAccountPath(d.dir.path);
  // An account on another server stays in the file and is never sent here.
  std::ofstream(path) << R"({"accounts": {"http://elsewhere:1": {"playerId": "p-x",
                              "credential": ")"
                      << std::string(64, 'e') << "\"}}}";
  auto cloud = Client(d);
  ASSERT_TRUE(d.SignIn(*cloud));
  std::string text = ReadText(path);
  // Signing in adds this server's account to the file and must carry the other server's entry over
  // when it does.
  EXPECT_NE(text.find("http://elsewhere:1"), std::string::npos);
  EXPECT_NE(text.find(cloud->PlayerId()), std::string::npos);
  // Offering the other server's credential here would show up in the log as a refused session
  // request.
  EXPECT_EQ(server->LogText().find("POST /v1/sessions 401"), std::string::npos);

  Device broken;
  std::ofstream(CloudAccountPath(broken.dir.path)) << "{\"accounts\": [trunc";
  auto fresh = Client(broken);
  // A damaged account file must not block sign-in; the device simply gets a new account.
  ASSERT_TRUE(broken.SignIn(*fresh));
  EXPECT_TRUE(log.HasContaining("could not be read; it was moved to"));
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(broken.dir.path))
    if (e.path().filename().string().rfind("cloud-account.json.corrupt-", 0) == 0) {
      ++aside;
      // The file that was set aside must still hold the damaged text byte for byte.
      EXPECT_EQ(ReadText(e.path().string()), "{\"accounts\": [trunc");
    }
  // Exactly one copy is expected, so one damaged file is not moved aside again and again.
  EXPECT_EQ(aside, 1);
}

TEST_F(HttpCloudSaveTest, AReplacedSessionIsRenewedWithTheDevicesCredential) {
  StartServer();
  // Two devices have separate data folders, and copying the account file below is what makes them
  // share one account.
  Device a, b;
  auto first = Client(a);
  ASSERT_TRUE(a.SignIn(*first));
  // The same account signs in elsewhere, which ends the first session.
  std::filesystem::copy_file(CloudAccountPath(a.dir.path), CloudAccountPath(b.dir.path));
  auto second = Client(b);
  ASSERT_TRUE(b.SignIn(*second));
  EXPECT_EQ(second->PlayerId(), first->PlayerId());
  // The first client still holds the ended session, so this save can only succeed if the client
  // signs in again and repeats the request within the same call.
  Status st = a.Await(first->SaveAsync({{"Coin", int32_t(9)}}));
  EXPECT_TRUE(st.ok) << st.message;
  // Reading through the other device shows that the save reached the shared account.
  CloudLoadResult r = b.Await(second->LoadAsync({"Coin"}));
  ASSERT_TRUE(r.status.ok) << r.status.message;
  EXPECT_EQ(r.items["Coin"].Text(), "9");
}

TEST_F(HttpCloudSaveTest, AFreshDeviceSignedInToGameServicesGetsTheSameSave) {
  std::string keyFile = serverDir.path + "/identity.key";
  std::ofstream(keyFile) << kKey;
  StartServer({"--identity-key-file", keyFile});
  // Installs a game-services provider with the given key on a device. It has to run before that
  // device's cloud client signs in. It activates the provider but does not authenticate a user
  // itself.
  auto signedIn = [](Device& d, const std::string& key) {
    LocalGameServicesSettings s;
    s.latency = 0.02f;
    auto gs = std::make_shared<LocalGameServices>(*d.app, s);
    gs->SetIdentityKey(key);
    gs->Activate();
    d.app->SetService<IGameServices>(gs);
  };
  Device first, fresh, forger;
  signedIn(first, kKey);
  auto a = Client(first);
  ASSERT_TRUE(first.SignIn(*a));
  ASSERT_TRUE(first.Await(a->SaveAsync({{"Coin", int32_t(77)}})).ok);

  // This device has an empty data folder and no account file. Both devices report the same system
  // user, so the signed identity alone has to lead back to the first account.
  signedIn(fresh, kKey);
  auto b = Client(fresh);
  ASSERT_TRUE(fresh.SignIn(*b));
  EXPECT_EQ(b->PlayerId(), a->PlayerId());
  // The line names the player, and both devices got the same one, so the same text is logged once
  // for each of them.
  EXPECT_EQ(log.Count("cloud save: signed in to " + server->url() + " as " + a->PlayerId() +
                      ", linked to the game-services user"),
            2);
  CloudLoadResult r = fresh.Await(b->LoadAsync({"Coin"}));
  EXPECT_EQ(r.items["Coin"].Text(), "77");

  // A platform whose statements the server cannot check gets an anonymous account of its own.
  signedIn(forger, "some-other-key-0000000000000");
  // This device has the same system user as the others and differs only in its key. Sign-in still
  // succeeds, but with another player who cannot see the saved 77.
  auto c = Client(forger);
  ASSERT_TRUE(forger.SignIn(*c));
  EXPECT_NE(c->PlayerId(), a->PlayerId());
  EXPECT_TRUE(log.HasContaining("cloud save: the game-services identity was refused"));
  EXPECT_TRUE(forger.Await(c->LoadAsync({"Coin"})).items.empty());
}

TEST_F(HttpCloudSaveTest, AnswersOfTheWrongShapeFailTheRequestNotTheGame) {
  // Health, players and sessions give well-formed answers so that sign-in succeeds; only the item
  // routes answer with odd shapes.
  httplib::Server odd;
  odd.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"ok": true})", "application/json");
  });
  odd.Post("/v1/players", [](const httplib::Request&, httplib::Response& res) {
    res.status = 201;
    res.set_content(R"({"playerId": "p-odd", "credential": "c"})", "application/json");
  });
  odd.Post("/v1/sessions", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"playerId": "p-odd", "session": "s"})", "application/json");
  });
  odd.Get("/v1/items", [](const httplib::Request&, httplib::Response& res) {
    // A has a number where the type name belongs, B is not an object, C holds its int as text, and
    // D is the one well-formed item.
    res.set_content(R"({"items": {"A": {"type": 5, "value": 1}, "B": "x",
                                  "C": {"type": "int", "value": "7"},
                                  "D": {"type": "int", "value": 7}}})",
                    "application/json");
  });
  odd.Put("/v1/items", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>a proxy's page</html>", "text/html");
  });
  // Binding before the thread starts makes the port known at once, so the client's address can be
  // built without waiting for the server.
  int port = odd.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { odd.listen_after_bind(); });
  Device d;
  {
    auto cloud = std::make_shared<HttpCloudSave>(
        *d.app, CloudSettings{"http://127.0.0.1:" + std::to_string(port), 2});
    ASSERT_TRUE(d.SignIn(*cloud));
    CloudLoadResult r = d.Await(cloud->LoadAsync({"A", "B", "C", "D"}));
    // The load as a whole succeeds: a malformed item is marked unreadable on its own and does not
    // spoil D beside it.
    ASSERT_TRUE(r.status.ok) << r.status.message;
    EXPECT_EQ(r.items["A"].kind(), CloudItem::Kind::Unreadable);
    EXPECT_EQ(r.items["B"].kind(), CloudItem::Kind::Unreadable);
    EXPECT_EQ(r.items["C"].kind(), CloudItem::Kind::Unreadable);
    EXPECT_EQ(r.items["D"].Text(), "7");
    Status saved = d.Await(cloud->SaveAsync({{"Coin", int32_t(1)}}));
    // The server answers with a success code here, so the client has to look at the body as well
    // before it reports a save as done.
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.message.find("not a JSON object"), std::string::npos) << saved.message;
  }
  odd.stop();
  // The thread uses the server by reference and must have ended before either object is destroyed;
  // destroying a thread that was not joined ends the program.
  serving.join();
}

TEST(CloudSettingsTest, TheServerSettingChoosesTheClient) {
  Log::SetEchoToStderr(false);
  LogCapture log;
  // The last field is text the log must contain; a null one means nothing at all may be logged.
  struct Case {
    const char* file;  // nullptr: no file
    bool http;
    const char* logged;
  };
  // No file, no setting or an empty one quietly selects the embedded save. A bad setting selects
  // it too, but with a message that names the problem.
  const Case cases[] = {
      {nullptr, false, nullptr},
      {R"({})", false, nullptr},
      {R"({"server": ""})", false, nullptr},
      {R"({"server": "http://127.0.0.1:8787"})", true, nullptr},
      {R"({"server": "https://saves.example.test/", "timeoutSeconds": 2})", true, nullptr},
      {R"({"server": "ftp://127.0.0.1"})", false, "must start with http://"},
      {R"({"server": "http://host:0"})", false, "port must be"},
      {R"({"server": "http://host/saves"})", false, "no path"},
      {R"({"server": 8787})", false, "must be text"},
      {R"(not json)", false, "is not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(no file)");
    TempDir dir;
    if (c.file) std::ofstream(CloudSettingsPath(dir.path)) << c.file;
    // One capture serves all the cases, so a message left from an earlier one could otherwise
    // satisfy or break this check.
    log.Clear();
    AppConfig cfg;
    cfg.dataDir = dir.path;
    Application app(cfg);
    InstallProfileServices(app);
    ICloudSave* cloud = app.GetService<ICloudSave>();
    // Both types are checked because a cast of a null pointer is null too: if no service were
    // installed, one of the two lines would fail.
    EXPECT_EQ(dynamic_cast<HttpCloudSave*>(cloud) != nullptr, c.http);
    EXPECT_EQ(dynamic_cast<EmbeddedCloudSave*>(cloud) != nullptr, !c.http);
    if (c.logged)
      EXPECT_TRUE(log.HasContaining(c.logged));
    else
      EXPECT_TRUE(log.Lines().empty());
  }
  Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace isl::test
