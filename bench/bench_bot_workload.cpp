// The bot workload: terrain, 200 buildings, bots from the CSV files and the
// navigation mesh from navmesh.obj, as bench-data/bots-workload/README.md
// describes it. Each tick: one sight ray per bot, staggered path queries, and
// movement with collision sliding (capsule sweeps). Prints for 100, 200 and
// 400 bots the mean and median time per tick of the whole and of each part,
// and the sanity values the description lists (bots near P counted in the
// ground plane, as the peer's figure only fits that reading).
//
// Movement sweeps the bot's own capsule, stops a skin short of what it meets
// and slides the rest; each moved capsule is synced at once, so the next
// bot's sweeps see it where it is. A bot is pushed out of what it starts in
// (the file's feet are on the smooth h, the triangulated ground is not) until
// it has moved by sweeps alone; the end-of-run check counts bots left inside
// anything.
//
// Usage: bench_bot_workload [data-dir [bot-count...]]   (default: found from the
// source tree; 100, 200 and 400 bots). The peer engine's figures are quoted
// from the workload's README, never presented as measured.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchOptions.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/navigation/NavMeshSurface.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/TerrainCollider.hpp"

namespace {
using namespace isl;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr Vec3 kP{0, 1.7f, 0};
constexpr Vec3 kT{0, 3.1f, 0};
constexpr float kTick = 1.0f / 60.0f;
constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;  // cylinder 1.0 plus two caps
constexpr float kSpeed = 3.5f;
constexpr int kWarmup = 60;
constexpr int kTicks = 660;

float H(float x, float z) {
  return 12.0f * std::sin(x / 37.0f) * std::cos(z / 53.0f) + 6.0f * std::sin(x / 11.0f + z / 17.0f);
}

// --- data files --------------------------------------------------------------

bool ReadPoints(const fs::path& file, std::vector<Vec3>& out) {
  std::ifstream f(file);
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || !(std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-'))
      continue;  // header and comments
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream in(line);
    int i;
    Vec3 p;
    if (in >> i >> p.x >> p.y >> p.z) out.push_back(p);
  }
  return !out.empty();
}

bool ReadObj(const fs::path& file, std::vector<Vec3>& verts, std::vector<uint32_t>& tris) {
  std::ifstream f(file);
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "v") {
      Vec3 p;
      in >> p.x >> p.y >> p.z;
      verts.push_back(p);
    } else if (tag == "f") {
      std::vector<uint32_t> face;
      std::string tok;
      while (in >> tok)
        face.push_back(static_cast<uint32_t>(std::stoul(tok)) - 1);  // "a/b/c" reads a
      for (size_t k = 1; k + 1 < face.size(); ++k)
        tris.insert(tris.end(), {face[0], face[k], face[k + 1]});
    }
  }
  return !verts.empty() && !tris.empty();
}

fs::path FindDataDir(const std::vector<std::string>& args) {
  if (!args.empty()) return args[0];
  if (const char* env = std::getenv("ISL_BOTS_WORKLOAD")) return env;
  fs::path root = fs::path(__FILE__).parent_path().parent_path();
  for (fs::path up = root; !up.empty() && up != up.root_path(); up = up.parent_path()) {
    fs::path p = up / "shared" / "bench-data" / "bots-workload";
    if (fs::exists(p / "README.md")) return p;
  }
  return "bench-data/bots-workload";
}

struct Data {
  std::vector<Vec3> buildings;
  std::vector<Vec3> bots;
  std::vector<Vec3> navVerts;
  std::vector<uint32_t> navTris;
};

// --- one run -------------------------------------------------------------------

struct Bot {
  SceneNode* node = nullptr;
  Collider* capsule = nullptr;
  std::vector<Vec3> path;
  size_t next = 0;
  /// Known not to overlap anything: every move since the last push-out was swept.
  bool clear = false;
};

struct Stats {
  std::vector<double> whole, rays, paths, move;  // ms per measured tick
  long raysCast = 0, raysMissed = 0;
  long pathQueries = 0, pathPoints = 0;
  double surfacePoints = 0;  // points per path with a point at every polygon edge crossed
  int nearP = 0;             // within 11 units of P in the ground plane (as the peer counts)
  int nearP3d = 0;           // the same in 3D (G's height differs from P's by up to 8)
  int bots = 0;
  double navBuildMs = 0;
  long slides = 0;
  long floors = 0;
  long sweeps = 0;
  long pushOuts = 0;  // penetration passes run
  int sunk = 0;
  int overlapping = 0;
  long groundSnaps = 0;       // moves that ended with a step down onto a floor
  double maxAboveGround = 0;  // feet above h(x, z) over the measured ticks, units
};

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

class Workload {
 public:
  Workload(const Data& d, int botCount) : data_(d), count_(botCount) {
    AppConfig cfg;
    dir_ = fs::temp_directory_path() / ("isl-bots-" + std::to_string(botCount));
    fs::remove_all(dir_);
    cfg.dataDir = dir_.string();
    app_ = std::make_unique<Application>(cfg);
    app_->scenes().Register(0, "bots", [this](Scene& s) { Build(s); });
    auto t0 = Clock::now();
    app_->scenes().LoadSceneNow(0);
    stats_.navBuildMs = Ms(t0, Clock::now());
    physics_ = &app_->System<PhysicsWorld>();
    nav_ = &app_->System<NavigationWorld>();
  }
  ~Workload() {
    app_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  Stats Run() {
    stats_.bots = count_;
    for (Bot& b : bots_) QueryPath(b);  // one path each before tick 0, not timed
    // For comparing runs: the same first paths with a point at every edge crossed.
    long surface = 0;
    for (Bot& b : bots_) {
      NavMeshPath p;
      nav_->CalculatePath(b.node->position(), GoalFor(b), NavAreas::kAllAreas, p, 10.0f, true);
      surface += static_cast<long>(p.corners.size());
    }
    stats_.surfacePoints = double(surface) / std::max(1, count_);
    stats_.pathQueries = stats_.pathPoints = 0;
    for (Bot& b : bots_) {
      ++stats_.pathQueries;
      stats_.pathPoints += static_cast<long>(b.path.size());
    }
    for (int tick = 0; tick < kTicks; ++tick) {
      bool measured = tick >= kWarmup;
      auto t0 = Clock::now();
      Rays(measured);
      auto t1 = Clock::now();
      Paths(tick);
      auto t2 = Clock::now();
      Move();
      auto t3 = Clock::now();
      if (measured) {
        stats_.rays.push_back(Ms(t0, t1));
        stats_.paths.push_back(Ms(t1, t2));
        stats_.move.push_back(Ms(t2, t3));
        stats_.whole.push_back(Ms(t0, t3));
        // Outside the timing: how far any bot's feet are above the ground.
        for (const Bot& b : bots_) {
          Vec3 f = b.node->position();
          stats_.maxAboveGround = std::max(stats_.maxAboveGround, double(f.y - H(f.x, f.z)));
        }
      }
    }
    for (Bot& b : bots_) {
      Vec3 d = b.node->position() - kP;
      stats_.nearP += std::hypot(d.x, d.z) <= 11.0f;
      stats_.nearP3d += d.Length() <= 11.0f;
      // Feet under the ground would mean the sweeps let a bot through.
      RaycastHit ground;
      Vec3 feet = b.node->position();
      b.node->set_layer(Layers::IgnoreRaycast);
      if (physics_->Raycast(feet + Vec3{0, 3, 0}, Vec3::Down(), ground, 10,
                            Layers::kDefaultRaycast) &&
          ground.point.y > feet.y + 0.05f)
        ++stats_.sunk;
      // Nor may any bot end inside something (the push-out ran only once).
      Vec3 out = physics_->ComputePenetration(feet + Vec3{0, kRadius, 0},
                                              feet + Vec3{0, kHeight - kRadius, 0}, kRadius);
      stats_.overlapping += out.Length() > 1e-3f;
      b.node->set_layer(Layers::Bots);
    }
    return stats_;
  }

 private:
  void Build(Scene& s) {
    // Terrain: 201 x 201 samples 5 units apart over [-500, 500]^2.
    SceneNode& t = s.CreateNode("Terrain");
    t.set_position({-500, 0, -500});
    const int res = 201;
    std::vector<float> h(res * res);
    for (int z = 0; z < res; ++z)
      for (int x = 0; x < res; ++x) h[z * res + x] = H(-500.0f + 5 * x, -500.0f + 5 * z);
    t.AddComponent<TerrainCollider>(res, res, Vec3{1000, 0, 1000}, std::move(h));
    // Buildings: 8 x 6 x 8, bottom at the lowest h of the centre and the four corners.
    for (size_t i = 0; i < data_.buildings.size(); ++i) {
      Vec3 c = data_.buildings[i];
      float bottom = H(c.x, c.z);
      for (float dx : {-4.0f, 4.0f})
        for (float dz : {-4.0f, 4.0f}) bottom = std::min(bottom, H(c.x + dx, c.z + dz));
      if (std::fabs(bottom + 3 - c.y) > 1e-3f)
        std::fprintf(stderr, "building %zu: file centre y %.4f, rule gives %.4f (rule used)\n", i,
                     c.y, bottom + 3);
      SceneNode& b = s.CreateNode("Building" + std::to_string(i));
      b.set_position({c.x, bottom + 3, c.z});
      b.AddComponent<BoxCollider>(Vec3{8, 6, 8});
    }
    // Bots: upright capsules, origin at the feet.
    for (int i = 0; i < count_; ++i) {
      SceneNode& n = s.CreateNode("Bot" + std::to_string(i));
      n.set_position(data_.bots[i]);
      n.set_layer(Layers::Bots);
      auto& capsule = n.AddComponent<CapsuleCollider>(kRadius, kHeight, Vec3{0, kHeight / 2, 0});
      bots_.push_back({&n, &capsule, {}, 0, false});
    }
    // The navigation mesh is exactly the given triangles.
    auto& surface = s.CreateNode("Navigation").AddComponent<NavMeshSurface>();
    surface.useColliders = false;
    surface.trianglesArePolygons = true;
    surface.settings.agentRadius = kRadius;
    surface.settings.agentHeight = kHeight;
    surface.extraVertices = data_.navVerts;
    surface.extraIndices = data_.navTris;
  }

  // 1. One ray per bot from feet + (0, 1.6, 0) towards T, at most 50 units,
  // against everything but the bot itself.
  void Rays(bool measured) {
    RaycastHit hit;
    for (Bot& b : bots_) {
      Vec3 origin = b.node->position() + Vec3{0, 1.6f, 0};
      Vec3 to = kT - origin;
      float reach = std::min(to.Length(), 50.0f);
      b.node->set_layer(Layers::IgnoreRaycast);  // the bot's own capsule drops out
      bool got = physics_->Raycast(origin, to, hit, reach, Layers::kDefaultRaycast);
      b.node->set_layer(Layers::Bots);
      if (measured) {
        ++stats_.raysCast;
        stats_.raysMissed += !got;
      }
    }
  }

  // 2. Bot i asks for a path when (tick + i) mod 30 = 0.
  void Paths(int tick) {
    for (int i = 0; i < count_; ++i)
      if ((tick + i) % 30 == 0) {
        QueryPath(bots_[i]);
        ++stats_.pathQueries;
        stats_.pathPoints += static_cast<long>(bots_[i].path.size());
      }
  }

  // G = P + 10 unit(bot - P) in the xz plane, on the ground.
  static Vec3 GoalFor(const Bot& b) {
    Vec3 feet = b.node->position();
    Vec3 away{feet.x - kP.x, 0, feet.z - kP.z};
    Vec3 g = kP + away.Normalized() * 10.0f;
    g.y = H(g.x, g.z);
    return g;
  }

  void QueryPath(Bot& b) {
    Vec3 feet = b.node->position();
    Vec3 g = GoalFor(b);
    NavMeshPath path;
    // Both ends snap to the nearest mesh point (the mesh has 10-unit holes).
    nav_->CalculatePath(feet, g, NavAreas::kAllAreas, path, 10.0f);
    b.path = std::move(path.corners);
    b.next = 0;
  }

  // 3. Towards the next waypoint at 3.5 units per second, sliding along what it hits.
  void Move() {
    for (Bot& b : bots_) {
      Vec3 feet = b.node->position();
      while (b.next < b.path.size() &&
             std::hypot(b.path[b.next].x - feet.x, b.path[b.next].z - feet.z) < 0.5f)
        ++b.next;
      if (b.next >= b.path.size()) continue;  // done: zero velocity
      Vec3 v = (b.path[b.next] - feet).Normalized() * kSpeed;
      b.node->set_position(CollideAndSlide(b, feet, v * kTick));
      // The next bot's sweeps see this one where it now is.
      physics_->SyncTransform(*b.capsule);
    }
  }

  Vec3 CollideAndSlide(Bot& bot, Vec3 pos, Vec3 motion) {
    const float stepDown = motion.Length() + 0.5f;
    SceneNode& self = *bot.node;
    constexpr float kSkin = 0.01f;
    const float floorCos = std::cos(45.0f * kDeg2Rad);
    self.set_layer(Layers::IgnoreRaycast);
    RaycastHit hit;
    // Out of anything the capsule starts inside (the file's feet are on the
    // smooth h; the triangulated ground can be a little higher). Only needed
    // until the bot has moved by sweeps alone: each sweep stops a skin short
    // of what it meets, and every other bot's sweeps see this one where it is.
    if (!bot.clear) {
      pos += physics_->ComputePenetration(pos + Vec3{0, kRadius, 0},
                                          pos + Vec3{0, kHeight - kRadius, 0}, kRadius);
      ++stats_.pushOuts;
    }
    for (int i = 0; i < 4; ++i) {
      float len = motion.Length();
      if (len < 1e-6f) break;
      Vec3 dir = motion / len;
      // The capsule itself, stopped a skin short of what it meets; resting
      // contact blocks a move into it without counting as an overlap.
      Vec3 a = pos + Vec3{0, kRadius, 0}, c = pos + Vec3{0, kHeight - kRadius, 0};
      ++stats_.sweeps;
      if (!physics_->CapsuleCast(a, c, kRadius, dir, hit, len, Layers::kDefaultRaycast)) {
        pos += motion;
        break;
      }
      float travel = std::max(0.0f, hit.distance - kSkin);
      pos += dir * travel;
      Vec3 rest = dir * (len - travel);
      Vec3 n = hit.normal;
      // Floor (up to 45 degrees) or wall, the rest of the move slides along
      // it; with no gravity and no stopping on slopes the two only differ
      // in name.
      stats_.floors += n.y >= floorCos;
      motion = rest - n * Dot(rest, n);
      ++stats_.slides;
    }
    // Walking bots stay on the ground: a path segment drawn straight between
    // two corners runs above a valley, so the move ends with a step down onto
    // the floor below (as far as a 45-degree slope could fall over this move,
    // plus a little), never through it.
    if (stepDown > 0) {
      Vec3 a = pos + Vec3{0, kRadius, 0}, c = pos + Vec3{0, kHeight - kRadius, 0};
      ++stats_.sweeps;
      if (physics_->CapsuleCast(a, c, kRadius, Vec3::Down(), hit, stepDown,
                                Layers::kDefaultRaycast) &&
          hit.normal.y >= floorCos) {
        pos.y -= std::max(0.0f, hit.distance - kSkin);
        ++stats_.groundSnaps;
      }
    }
    self.set_layer(Layers::Bots);
    bot.clear = true;
    return pos;
  }

  const Data& data_;
  int count_;
  fs::path dir_;
  std::unique_ptr<Application> app_;
  PhysicsWorld* physics_ = nullptr;
  NavigationWorld* nav_ = nullptr;
  std::vector<Bot> bots_;
  Stats stats_;
};

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / v.size();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  Log::SetEchoToStderr(false);
  const isl::bench::Options opts{
      "bench_bot_workload",
      "[DATA_DIR [BOT_COUNT...]]\n"
      "  runs the bot workload of DATA_DIR (default: $ISL_BOTS_WORKLOAD or\n"
      "  shared/bench-data/bots-workload found above the source tree) for\n"
      "  100, 200 and 400 bots, or the counts given",
      {},
      {}};
  std::vector<std::string> args = isl::bench::ParseArgs(argc, argv, opts);
  fs::path dir = FindDataDir(args);
  Data data;
  if (!ReadPoints(dir / "buildings.csv", data.buildings) ||
      !ReadPoints(dir / "bots_400.csv", data.bots) ||
      !ReadObj(dir / "navmesh.obj", data.navVerts, data.navTris)) {
    std::fprintf(stderr, "bench_bot_workload: cannot read the workload from '%s'\n",
                 dir.string().c_str());
    return 1;
  }
  // The first 100 and 200 bots of the 400 file are the 100 and 200 files.
  std::vector<Vec3> check;
  if (ReadPoints(dir / "bots_100.csv", check))
    for (size_t i = 0; i < check.size(); ++i)
      if (Distance(check[i], data.bots[i]) > 1e-4f) {
        std::fprintf(stderr, "bots_100.csv and bots_400.csv differ at bot %zu\n", i);
        return 1;
      }
  std::printf("Bot workload from %s: %zu buildings, %zu navmesh triangles, ticks %d-%d measured\n",
              dir.string().c_str(), data.buildings.size(), data.navTris.size() / 3, kWarmup,
              kTicks - 1);
  std::printf("%5s | %17s | %17s | %17s | %17s | %8s %9s %8s\n", "bots", "whole mean/median",
              "rays mean/median", "paths mean/median", "move mean/median", "rays-miss", "path-pts",
              "near-P");
  std::vector<int> counts{100, 200, 400};
  if (args.size() > 1) {
    counts.clear();
    for (size_t i = 1; i < args.size(); ++i)
      counts.push_back(isl::bench::ParseInt(opts, args[i], "bot count", 1, 400));
  }
  std::vector<Stats> all;
  for (int count : counts) {
    if (count > static_cast<int>(data.bots.size())) break;
    Workload w(data, count);
    Stats s = w.Run();
    std::printf(
        "%5d | %7.3f / %7.3f | %7.3f / %7.3f | %7.3f / %7.3f | %7.3f / %7.3f | %8.1f%% %9.2f "
        "%4d/%-4d\n",
        count, Mean(s.whole), Median(s.whole), Mean(s.rays), Median(s.rays), Mean(s.paths),
        Median(s.paths), Mean(s.move), Median(s.move),
        100.0 * s.raysMissed / std::max(1L, s.raysCast),
        double(s.pathPoints) / std::max(1L, s.pathQueries), s.nearP, count);
    all.push_back(s);
  }
  std::printf("(times in ms per tick)\n");
  for (const Stats& s : all)
    std::printf(
        "ground, %d bots: feet at most %.2f above h(x, z) over the measured ticks; %ld "
        "steps down onto the floor\n",
        s.bots, s.maxAboveGround, s.groundSnaps);
  if (!all.empty() && all[0].bots == 100) {
    const Stats& s = all[0];
    double perRay = Mean(s.rays) * 1000.0 / s.bots;
    double perPath = Mean(s.paths) * 1000.0 / (s.bots / 30.0);
    double perMove = Mean(s.move) * 1000.0 / s.bots;
    std::printf(
        "100 bots: %.2f us per ray, %.1f us per path query, %.2f us per bot moved; navmesh "
        "loaded in %.1f ms\n",
        perRay, perPath, perMove, s.navBuildMs);
    std::printf(
        "movement: %.2f sweeps and %.2f slides (%.0f%% on floors) per bot per tick, %ld push-outs; "
        "%d bots under the ground, %d inside something; %d bots within 11 units of P in 3D\n",
        double(s.sweeps) / (s.bots * kTicks), double(s.slides) / (s.bots * kTicks),
        100.0 * s.floors / std::max(1L, s.slides), s.pushOuts, s.sunk, s.overlapping, s.nearP3d);
    std::printf(
        "paths: %.2f corners each (pulled taut in plan); %.2f points each with a point at every "
        "polygon edge crossed (following the ground)\n",
        double(s.pathPoints) / std::max(1L, s.pathQueries), s.surfacePoints);
    std::printf(
        "measured here, 100 bots: %.3f ms per tick; %.1f%% of rays hit nothing, %.2f "
        "points per path, %d of 100 bots end within 11 units of P\n",
        Mean(s.whole), 100.0 * s.raysMissed / std::max(1L, s.raysCast),
        double(s.pathPoints) / std::max(1L, s.pathQueries), s.nearP);
    std::printf(
        "quoted, not measured here (%s): a peer engine (Godot 3.2, scripted bots, "
        "Bullet) took about 8.7 ms per tick for 100 bots on this machine; 74%% of its "
        "rays hit nothing, its paths had 5.1 points, 44 of 100 bots ended within 11 units "
        "of P\n",
        (dir / "README.md").string().c_str());
    std::printf("the quoted 8.7 ms over the %.3f ms measured: %.0fx (goal: at least 20x)\n",
                Mean(s.whole), 8.7 / std::max(1e-9, Mean(s.whole)));
  }
  return 0;
}
