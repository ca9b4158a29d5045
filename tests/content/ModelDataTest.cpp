// The model catalogues as data: a full wardrobe whose pieces hang on real
// bones and cover what they replace, weapons with muzzles and grips in the
// right places, loot that rests on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/ItemModels.hpp"
#include "content/OutfitCatalog.hpp"

using namespace isl;
using namespace isl::content;

namespace {

// A set drops repeats, so the result says which bones a model uses, not how many pieces hang on
// each.
std::set<std::string> Bones(const ModelData& m) {
  std::set<std::string> s;
  for (const ShapePiece& p : m.pieces) s.insert(p.bone);
  return s;
}

// True when each bone used by `base` is also used by `item`; extra bones on `item` do no harm. An
// item on Head and Neck covers a base on Head, but not the other way round. std::includes needs
// sorted input, which std::set gives.
bool Covers(const ModelData& item, const ModelData& base) {
  std::set<std::string> a = Bones(item), b = Bones(base);
  return std::includes(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

TEST(OutfitCatalogTest, EveryCategoryHasAWardrobeOnRealBones) {
  OutfitCatalog c = MakeOutfitCatalog();
  const std::vector<std::string>& bones = OutfitBoneNames();
  // `items` refers to the vectors inside `c` without copying them, so `c` has to live as long as
  // the table.
  struct Category {
    const char* name;
    const std::vector<ModelData>& items;
    size_t least;
  };
  const Category cats[] = {{"Head", c.Head, 7},  // entry 0 never switched, six to choose
                           {"Jackets", c.Jackets, 6}, {"Pants", c.Pants, 6},
                           {"Shoes", c.Shoes, 6},     {"HatsHelmet", c.HatsHelmet, 9},
                           {"Bags", c.Bags, 6}};
  for (const Category& cat : cats) {
    SCOPED_TRACE(cat.name);
    EXPECT_GE(cat.items.size(), cat.least);
    std::set<std::string> names;
    for (const ModelData& m : cat.items) {
      EXPECT_FALSE(m.pieces.empty()) << m.name;
      // insert() reports false in `second` when the name is already there. The set is new for each
      // category, so only repeats within one category fail.
      EXPECT_TRUE(names.insert(m.name).second) << "duplicate " << m.name;
      for (const ShapePiece& p : m.pieces) {
        EXPECT_NE(std::find(bones.begin(), bones.end(), p.bone), bones.end()) << m.name;
        // Taking the smallest of the three sides catches a piece that is flat in one direction:
        // 0.3 by 0 by 0.2 gives 0 and fails.
        EXPECT_GT(std::min({p.size.x, p.size.y, p.size.z}), 0.0f) << m.name;
      }
    }
  }
  for (const ModelData* m : {&c.M_Head, &c.M_Body, &c.M_Lags, &c.M_Foot, &c.Skin})
    EXPECT_FALSE(m->pieces.empty()) << m->name;
  EXPECT_EQ(c.M_Head.name, "M_Head");
  EXPECT_EQ(c.M_Lags.name, "M_Lags");
}

TEST(OutfitCatalogTest, ItemsCoverTheDefaultPartTheyReplace) {
  OutfitCatalog c = MakeOutfitCatalog();
  // Starts at 1 because entry 0 is never switched to, so it need not cover M_Head.
  for (size_t i = 1; i < c.Head.size(); ++i) EXPECT_TRUE(Covers(c.Head[i], c.M_Head)) << i;
  for (const ModelData& m : c.Jackets) EXPECT_TRUE(Covers(m, c.M_Body)) << m.name;
  for (const ModelData& m : c.Pants) EXPECT_TRUE(Covers(m, c.M_Lags)) << m.name;
  for (const ModelData& m : c.Shoes) EXPECT_TRUE(Covers(m, c.M_Foot)) << m.name;
  // Nothing hides the always-shown hands and neck.
  for (const auto* cat : {&c.Jackets, &c.Pants, &c.Shoes})
    for (const ModelData& m : *cat)
      for (const char* b : {"LeftHand", "RightHand", "Neck"}) EXPECT_EQ(Bones(m).count(b), 0u);
}

TEST(OutfitCatalogTest, HelmetSlotsComeFirstAndGrowWithTheirLevel) {
  OutfitCatalog c = MakeOutfitCatalog();
  // Carries the width of the previous helmet. The comparison is strict, so widths of 0.30, 0.32,
  // 0.34 pass while two equal ones fail.
  float last = 0;
  for (int i = 0; i < 3; ++i) {
    // With a start position of 0, rfind can only match at the very beginning, so 0 means that the
    // name starts with "Helmet"; a name with the word further in gives npos.
    EXPECT_EQ(c.HatsHelmet[i].name.rfind("Helmet", 0), 0u) << i;
    Vec3 lo, hi;
    ASSERT_TRUE(ModelBounds(c.HatsHelmet[i], "Head", lo, hi));
    EXPECT_GT(hi.x - lo.x, last);
    last = hi.x - lo.x;
    // A helmet encloses the head it sits on.
    Vec3 hlo, hhi;
    ASSERT_TRUE(ModelBounds(c.M_Head, "Head", hlo, hhi));
    // Enclosing is checked by the top and the width alone; depth and the lower edge are left free.
    EXPECT_GT(hi.y, hhi.y);
    EXPECT_GT(hi.x - lo.x, hhi.x - hlo.x);
  }
  for (size_t i = 3; i < c.HatsHelmet.size(); ++i)
    EXPECT_NE(c.HatsHelmet[i].name.rfind("Helmet", 0), 0u) << "hair and hats from 3 on";
}

TEST(ItemModelsTest, WeaponsHaveMuzzlesAheadAndGripsWhereHandsGo) {
  std::vector<WeaponModel> ws = MakeWeaponModels();
  // Fatal on a mismatch, because the checks after the loop index `ws` directly and depend on the
  // pistol being at 0.
  ASSERT_EQ(ws.size(), 5u);
  std::set<std::string> names;
  for (const WeaponModel& w : ws) {
    SCOPED_TRACE(w.model.name);
    EXPECT_TRUE(names.insert(w.model.name).second);
    Vec3 lo, hi;
    ASSERT_TRUE(ModelBounds(w.model, "", lo, hi));
    // Weapons point along +z, so the front end is the largest z of the model's bounds.
    EXPECT_NEAR(w.muzzle.z, hi.z, 0.03f) << "the muzzle is the front end";
    EXPECT_GT(w.muzzle.z, w.rightGrip.z);
    // The small slack lets both grips sit at practically the same z, as they do on the pistol.
    EXPECT_GE(w.leftGrip.z, w.rightGrip.z - 0.01f);
    EXPECT_LT(w.rightElbow.y, w.rightGrip.y) << "the elbow hangs below the hand";
    for (Vec3 g : {w.rightGrip, w.leftGrip}) {
      EXPECT_GE(g.z, lo.z);
      EXPECT_LE(g.z, hi.z);
    }
  }
  EXPECT_EQ(ws[0].model.name.rfind("Pistol", 0), 0u);
  // Long guns are held with both hands apart, the pistol with both together.
  EXPECT_LT(Distance(ws[0].leftGrip, ws[0].rightGrip), 0.05f);
  for (size_t i = 1; i < ws.size(); ++i)
    EXPECT_GT(Distance(ws[i].leftGrip, ws[i].rightGrip), 0.2f) << ws[i].model.name;
}

TEST(ItemModelsTest, LootRestsOnTheGround) {
  LootModels l = MakeLootModels();
  ASSERT_EQ(l.helmets.size(), 3u);
  ASSERT_EQ(l.bags.size(), 3u);
  // The sizes are asserted before the loop below indexes `ammo` by type number. That loop also
  // fixes the order: entry t must carry the name of type t.
  ASSERT_EQ(l.ammo.size(), size_t(kAmmoTypeCount));
  for (int t = 0; t < kAmmoTypeCount; ++t) EXPECT_EQ(l.ammo[t].name, AmmoTypeName(t));
  // These are pointers into the vectors of `l`, so `l` must not be changed while `all` is in use.
  std::vector<const ModelData*> all{&l.aidKit};
  for (auto* v : {&l.helmets, &l.bags, &l.ammo})
    for (const ModelData& m : *v) all.push_back(&m);
  for (const ModelData* m : all) {
    Vec3 lo, hi;
    ASSERT_TRUE(ModelBounds(*m, "", lo, hi)) << m->name << " hangs on a bone";
    // Together with the next check this keeps the lowest point within 0.06 of y = 0, so a model
    // placed at ground height neither floats nor sinks visibly.
    EXPECT_GT(lo.y, -0.06f) << m->name;
    EXPECT_LT(lo.y, 0.06f) << m->name;
    EXPECT_LT(hi.y - lo.y, 1.0f) << m->name;
  }
}

TEST(ItemModelsTest, PlaneAndCanopyHaveTheirShape) {
  ModelData plane = MakePlaneModel();
  Vec3 lo, hi;
  ASSERT_TRUE(ModelBounds(plane, "", lo, hi));
  EXPECT_GT(hi.z - lo.z, 25);  // nose to tail
  EXPECT_GT(hi.x - lo.x, 25);  // wingspan
  Vec3 seat = PlaneSeatPosition();
  EXPECT_GT(seat.z, lo.z);
  EXPECT_LT(seat.z, hi.z);
  ModelData chute = MakeParachuteModel();
  // `lo` and `hi` are filled anew here, so the checks below are about the parachute and no longer
  // about the plane.
  ASSERT_TRUE(ModelBounds(chute, "", lo, hi));
  EXPECT_GT(lo.y, 1.0f) << "above the jumper's head";
  EXPECT_GT(hi.x - lo.x, 6);
}
