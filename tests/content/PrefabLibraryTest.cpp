// The match scene's templates and the island's look: weapons with their
// muzzle and grip points, loot models, the zone wall, and a mesh on every
// piece of the island.
#include <gtest/gtest.h>

#include <cmath>

#include "content/IslandBuilder.hpp"
#include "content/ItemModels.hpp"
#include "content/Scenes.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using namespace isl::content;

namespace {
// Loads the match scene without running a frame, so the tests see templates and island as they
// were built, before any update changes them.
class PrefabLibraryTest : public test::AppFixture {
 protected:
  void SetUp() override {
    RegisterScenes(*app);
    app->scenes().LoadSceneNow(app->scenes().IndexOf("level1"));
  }
};
}  // namespace

TEST_F(PrefabLibraryTest, WeaponTemplatesCarryMuzzleAndGripPoints) {
  SceneNode* prefabs = app->Find("Prefabs");
  // A lookup by the bare name passes over the inactive root, yet the paths used below still reach
  // the templates inside it.
  EXPECT_EQ(prefabs, nullptr) << "the templates' root is inactive";
  for (const WeaponModel& w : MakeWeaponModels()) {
    SceneNode* n = app->Find("Prefabs/Weapons/" + w.model.name);
    ASSERT_NE(n, nullptr) << w.model.name;
    EXPECT_FALSE(n->activeInHierarchy());
    const struct {
      const char* child;
      Vec3 at;
    } points[] = {
        {"muzzle", w.muzzle}, {"rf", w.rightGrip}, {"lf", w.leftGrip}, {"rfElbow", w.rightElbow}};
    for (const auto& p : points) {
      SceneNode* c = n->Find(p.child);
      ASSERT_NE(c, nullptr) << w.model.name << "/" << p.child;
      // Compared exactly, without a tolerance: the template has to hold the model's points
      // unchanged.
      EXPECT_EQ(c->localPosition(), p.at);
    }
    auto* r = n->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_GT(r->mesh->triangleCount(), 20);
    // An instance is a working copy: its muzzle is its own child.
    SceneNode& gun = app->activeScene().Instantiate(*n);
    // The copy is active although its template is not, so the caller has no need to switch it on.
    EXPECT_TRUE(gun.activeInHierarchy());
    EXPECT_EQ(gun.Find("muzzle")->parent(), &gun);
  }
}

TEST_F(PrefabLibraryTest, LootZoneWallAndParachuteTemplatesExist) {
  LootModels l = MakeLootModels();
  // The names come from the same models that the templates are checked against, so a model added
  // to one of these groups without a template makes the test fail.
  std::vector<std::string> names;
  for (auto* group : {&l.helmets, &l.bags, &l.ammo})
    for (const ModelData& m : *group) names.push_back(m.name);
  names.push_back(l.aidKit.name);
  for (const std::string& n : names) {
    SceneNode* node = app->Find("Prefabs/Loot/" + n);
    ASSERT_NE(node, nullptr) << n;
    EXPECT_EQ(node->layer(), 2) << "loot lies on the Ignore Raycast layer";
    EXPECT_NE(node->GetComponent<MeshRenderer>(), nullptr);
  }
  SceneNode* wall = app->Find("Prefabs/ZoneWall");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->layer(), 12) << "shots pass the zone wall";
  auto* wr = wall->GetComponent<MeshRenderer>();
  ASSERT_NE(wr, nullptr);
  EXPECT_TRUE(wr->material.transparent());
  Vec3 lo = wr->mesh->boundsMin(), hi = wr->mesh->boundsMax();
  // The wall has unit size: it reaches 1 along x and runs from 0 to 1 in height. A scale of (50,
  // 20, 50) would therefore make it reach 50 out and stand 20 high.
  EXPECT_NEAR(hi.x, 1, 1e-3f);
  EXPECT_NEAR(lo.y, 0, 1e-3f);
  EXPECT_NEAR(hi.y, 1, 1e-3f);
  EXPECT_NE(app->Find("Prefabs/Parachute"), nullptr);
  ASSERT_NE(app->Find("Plane/Model"), nullptr) << "the plane has its model";
}

TEST_F(PrefabLibraryTest, EveryPieceOfTheIslandIsDrawn) {
  const IslandData& d = *ShippedIsland(*app);
  SceneNode* terrain = app->Find("Island/Terrain");
  ASSERT_NE(terrain, nullptr);
  // Drawn in chunks (each with its coarser levels and curtains) or whole:
  // either way the full-detail faces tile the grid once.
  std::vector<const MeshRenderer*> parts;
  if (auto* whole = terrain->GetComponent<MeshRenderer>()) parts.push_back(whole);
  for (int i = 0; i < terrain->childCount(); ++i)
    if (auto* chunk = terrain->GetChild(i)->GetComponent<MeshRenderer>()) parts.push_back(chunk);
  ASSERT_FALSE(parts.empty());
  int cells = d.terrain.resolution - 1;
  std::vector<MeshVertex> v;  // the ground's faces in the terrain node's frame
  // Starts inside out, so the first part's bounds replace both corners.
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const MeshRenderer* part : parts) {
    Vec3 plo, phi;
    // These bounds are in world space, while the faces gathered below stay in the terrain node's
    // frame; each is compared with values of its own kind later.
    part->WorldBounds(plo, phi);
    lo = Min(lo, plo);
    hi = Max(hi, phi);
    const auto& pv = part->mesh->vertices;
    // Every three vertices in a row form one triangle. Keeping only those that face upward leaves
    // out the upright curtains, which would spoil the count below.
    for (size_t i = 0; i + 2 < pv.size(); i += 3)
      if (pv[i].normal.y > 0.01f) v.insert(v.end(), pv.begin() + i, pv.begin() + i + 3);
  }
  // Two triangles a cell: a grid of 3 by 3 heights has 2 by 2 cells and so 8 faces. A gap or an
  // overlap between chunks changes the number.
  EXPECT_EQ(int(v.size() / 3), 2 * cells * cells);
  // The terrain mesh lies where the heights say.
  EXPECT_NEAR(lo.x, d.terrain.minX(), 0.01f);
  EXPECT_NEAR(hi.z, d.terrain.minZ() + d.terrain.size, 0.01f);
  // Only the top is compared with the heights; the curtains hang below the ground, so the lowest
  // point says nothing about them.
  EXPECT_NEAR(hi.y, d.terrain.MaxHeight(), 0.01f);
  // Paving in the towns, grass in the open: faces coloured where they lie.
  // One face colour per grid cell, from the faces' centres.
  std::vector<Color> cellColour(size_t(cells) * cells);
  // The centre of a face lies inside its cell, whereas its corners lie on the borders, where
  // rounding down could pick a neighbour. With cells of size 2, corners at x 4, 6 and 6 have their
  // centre at 5.33, which gives index 2. Both faces of a cell write the same entry, and the later
  // one stays.
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    Vec3 c = (v[i].position + v[i + 1].position + v[i + 2].position) / 3;
    int ci = int(c.x / d.terrain.cellSize()), cj = int(c.z / d.terrain.cellSize());
    if (ci >= 0 && cj >= 0 && ci < cells && cj < cells)
      cellColour[size_t(cj) * cells + ci] = v[i].color;
  }
  // The point is moved into the terrain node's frame first, because the table was filled in that
  // frame. Clamping keeps a point on the far edge in range: there the division gives `cells`, one
  // past the last index.
  auto faceColour = [&](Vec3 world) {
    Vec3 local = terrain->InverseTransformPoint(world);
    int ci = Clamp(int(local.x / d.terrain.cellSize()), 0, cells - 1);
    int cj = Clamp(int(local.z / d.terrain.cellSize()), 0, cells - 1);
    return cellColour[size_t(cj) * cells + ci];
  };
  for (const Town& t : d.towns) {
    // The sample lies off the centre but still well inside the town, at about 0.58 of its radius.
    Color c = faceColour(t.center + Vec3{t.radius * 0.5f, 0, t.radius * 0.3f});
    // Paving may be at most slightly greener than it is red, while grass below needs a lead of
    // more than 0.1. The gap between the two limits keeps one colour from passing as both.
    EXPECT_LT(c.g, c.r + 0.02f) << t.name << " is paved";
  }
  int grass = 0;
  for (const Prop& p : d.trees) {
    Color c = faceColour(p.position);
    grass += c.g > c.r + 0.1f;
  }
  // A share rather than all of them, so some trees may stand on other ground. The sum is in whole
  // numbers: 203 trees give 1624 / 10 = 162, so at least 163 must be on grass.
  EXPECT_GT(grass, int(d.trees.size()) * 8 / 10) << "trees stand on grass";
  for (const char* group : {"Island/Rocks", "Island/Trees"}) {
    SceneNode* g = app->Find(group);
    for (int i = 0; i < g->childCount(); ++i)
      EXPECT_NE(g->GetChild(i)->GetComponent<MeshRenderer>(), nullptr) << group << " " << i;
  }
  // Buildings sit two levels down, inside groups, so both levels are walked. Comparing the sum
  // with the number of buildings catches a missing group as well as a building without a renderer.
  SceneNode* buildings = app->Find("Island/Buildings");
  int drawn = 0;
  for (int g = 0; g < buildings->childCount(); ++g)
    for (int i = 0; i < buildings->GetChild(g)->childCount(); ++i)
      drawn += buildings->GetChild(g)->GetChild(i)->GetComponent<MeshRenderer>() != nullptr;
  EXPECT_EQ(drawn, int(d.buildings.size()));
  // One child for each town, so a town without its streets shows up here.
  EXPECT_EQ(app->Find("Island/Streets")->childCount(), int(d.towns.size()));
}
