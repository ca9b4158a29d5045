// Cloud saves per second: a profile's 17 typed items saved by players over
// HTTP to an in-process islandfall-cloud (SQLite in WAL mode, synchronous=FULL,
// so every acknowledged save is on disk), by 1 to 16 players at once; and the
// store alone, to show what HTTP adds. With ISLANDFALL_TEST_POSTGRES set (a
// libpq connection string) the PostgreSQL store is measured as well.
//   build/bench/bench_cloud_saves --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "CloudServer.hpp"
#include "CloudService.hpp"
#include "PostgresCloudStore.hpp"
#include "SqliteCloudStore.hpp"
#include "platform/services/Crypto.hpp"

namespace {

using namespace isl::cloud;
using nlohmann::json;

// Two strings, nine ints and six floats make the 17 items. All nine ints carry the coin value, so
// a caller that raises it sends changed values with each save.
std::string ProfileBody(int coin) {
  json items = {{"PlayerName", {{"type", "string"}, {"value", "Bench Player"}}},
                {"PlayerID", {{"type", "string"}, {"value", "P12345678"}}}};
  for (const char* k : {"Coin", "Rank", "Head", "Shoes", "Pant", "Jacket", "Hat", "GraphicsQuality",
                        "ColorGrading"})
    items[k] = {{"type", "int"}, {"value", coin}};
  for (const char* k : {"CamSX", "CamSY", "AimSX", "AimSY", "SFX", "MUSIC"})
    items[k] = {{"type", "float"}, {"value", 0.5}};
  return json{{"items", items}}.dump();
}

// Reads the items back out of the HTTP body, so the store benchmarks save the same profile as the
// HTTP one.
std::vector<Item> ProfileItems(int coin) {
  std::vector<Item> items;
  for (auto& [k, v] : json::parse(ProfileBody(coin))["items"].items()) {
    Item it;
    it.key = k;
    it.type = *ItemTypeFromName(v["type"].get<std::string>());
    // dump() on a JSON string would keep its quotes, so strings are taken raw; a number becomes
    // its JSON text, such as 0.5.
    it.text = v["value"].is_string() ? v["value"].get<std::string>() : v["value"].dump();
    items.push_back(it);
  }
  return items;
}

/// One server for the whole run, on a free loopback port.
struct Server {
  std::string dir =
      (std::filesystem::temp_directory_path() / ("isl-bench-cloud-" + isl::crypto::RandomHex(4)))
          .string();
  // Shared with the service behind the HTTP server, so both benchmarks write to one database file.
  std::shared_ptr<SqliteCloudStore> store;
  std::unique_ptr<CloudServer> http;
  std::thread thread;
  Server() {
    std::filesystem::create_directories(dir);
    store = std::make_shared<SqliteCloudStore>(dir + "/cloud.db");
    ServiceConfig cfg;
    cfg.playerRate = 0;
    cfg.addressRate = 0;
    http = std::make_unique<CloudServer>(std::make_shared<CloudService>(store, cfg),
                                         [](const std::string&) {});
    // Bound before the thread starts, so the port is known by the time a client asks for it.
    http->Bind("127.0.0.1", 0);
    thread = std::thread([this] { http->Serve(); });
  }
  ~Server() {
    // Stop has to come before join, which waits for Serve to return.
    http->Stop();
    thread.join();
    std::filesystem::remove_all(dir);
  }
  // Initialisation of a local static is thread-safe: benchmark threads that arrive together wait
  // for the one server.
  static Server& Get() {
    static Server s;
    return s;
  }
};

// Each benchmark thread runs this whole function with its own connection, player and session.
// Signing up happens before the loop and is not timed.
void BM_HttpProfileSaves(benchmark::State& state) {
  Server& server = Server::Get();
  httplib::Client c("127.0.0.1", server.http->port());
  // One connection serves all saves of a thread, so the figure doesn't include a TCP connect per
  // save.
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  auto up = c.Post("/v1/players", "{}", "application/json");
  std::string credential = json::parse(up->body)["credential"];
  auto in =
      c.Post("/v1/sessions", {{"Authorization", "Bearer " + credential}}, "{}", "application/json");
  httplib::Headers auth = {
      {"Authorization", "Bearer " + json::parse(in->body)["session"].get<std::string>()}};
  int coin = 0;
  for (auto _ : state) {
    auto r = c.Put("/v1/items", auth, ProfileBody(++coin), "application/json");
    if (!r || r->status != 200) state.SkipWithError("a save failed");
  }
  // The library adds up the threads' counters before dividing by time, so this is the total rate
  // of all players, not the rate of one.
  state.counters["saves/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Runs with 1, 2, 4, 8 and 16 threads. Real time is needed because a client mostly waits for the
// reply, which its own CPU time would miss.
BENCHMARK(BM_HttpProfileSaves)->ThreadRange(1, 16)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A new player per thread, so parallel threads never save to the same profile. Building and
// parsing the JSON in ProfileItems falls inside the timed loop.
void StoreSaves(benchmark::State& state, ICloudStore& store) {
  std::string player = NewPlayerId();
  store.CreatePlayer(player, "", isl::crypto::RandomHex(32), 0);
  int coin = 0;
  for (auto _ : state)
    if (!store.SaveItems(player, ProfileItems(++coin), 256).ok())
      state.SkipWithError("a save failed");
  state.counters["saves/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SqliteStoreSaves(benchmark::State& state) {
  StoreSaves(state, *Server::Get().store);
}
BENCHMARK(BM_SqliteStoreSaves)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_PostgresStoreSaves(benchmark::State& state) {
  const char* conninfo = std::getenv("ISLANDFALL_TEST_POSTGRES");
  if (!conninfo) {
    state.SkipWithError("set ISLANDFALL_TEST_POSTGRES to measure the PostgreSQL store");
    // After SkipWithError this loop ends without running its body.
    for (auto _ : state) {
    }
    return;
  }
  static std::once_flag once;
  static std::shared_ptr<PostgresCloudStore> store;
  // The library may call this function several times while it settles on an iteration count; the
  // store is still created only once.
  std::call_once(once, [&] { store = std::make_shared<PostgresCloudStore>(conninfo); });
  StoreSaves(state, *store);
}
BENCHMARK(BM_PostgresStoreSaves)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
