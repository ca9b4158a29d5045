/*
 * Builds the whole wardrobe in code: small helpers append coloured primitives to a model, category
 * functions combine them into one garment, and MakeOutfitCatalog calls those with names, colours
 * and style numbers. Pieces are placed in the frame of the bone they name, so one garment may span
 * several bones. Layers are told apart by a few millimetres of size or depth, which keeps belts,
 * soles and straps visible over what they cover. A garment that replaces a body part also has to
 * supply the bare skin that part showed.
 */
#include "content/OutfitCatalog.hpp"

namespace isl::content {

namespace {

// Rest-pose bone frames: limbs hang along -y from their joint, the face looks
// along +z. Sizes fit a 1.8 m figure.
constexpr float kUpperArm = 0.28f, kLowerArm = 0.25f, kUpperLeg = 0.42f, kLowerLeg = 0.40f;

// Tone 0 is the base figure's skin and also the bare forearms and calves of short garments; tones
// 1 to 6 go to the switchable heads.
const Color kSkinTones[] = {Color::FromBytes(240, 200, 170), Color::FromBytes(205, 155, 115),
                            Color::FromBytes(150, 100, 70),  Color::FromBytes(95, 62, 45),
                            Color::FromBytes(230, 185, 145), Color::FromBytes(180, 130, 95),
                            Color::FromBytes(120, 80, 55)};
const Color kDark = Color::FromBytes(35, 30, 30);

// The bone name is copied into the piece's own string, so the short-lived c_str() pointers that
// Limbs passes need to last only for the call.
ShapePiece Piece(ShapeKind k, const char* bone, Vec3 at, Vec3 size, Color c,
                 Quat r = Quat::Identity()) {
  ShapePiece p;
  p.kind = k;
  p.bone = bone;
  p.offset = at;
  p.size = size;
  p.color = c;
  p.rotation = r;
  return p;
}

void Add(ModelData& m, ShapePiece p) {
  m.pieces.push_back(std::move(p));
}

/// Both sides of a limb: "Left..." and "Right..." bones.
void Limbs(ModelData& m, const char* part, ShapeKind k, Vec3 at, Vec3 size, Color c) {
  // Both sides get the same offset with no mirroring of x, so a piece set off to one side would
  // need its own call for each bone. The callers here keep x at 0.
  std::string l = std::string("Left") + part, r = std::string("Right") + part;
  Add(m, Piece(k, l.c_str(), at, size, c));
  Add(m, Piece(k, r.c_str(), at, size, c));
}

// The front of the head box lies at z = 0.01 + 0.11 = 0.12. Eyes and brows are 0.01 thick and
// centred on that plane, so 5 mm stand out; the nose reaches z = 0.145. One bar makes both brows.
void Face(ModelData& m, Color skin, Color hairBrows) {
  Add(m, Piece(ShapeKind::Box, "Head", {0, 0.11f, 0.01f}, {0.2f, 0.24f, 0.22f}, skin));
  Add(m, Piece(ShapeKind::Box, "Head", {-0.05f, 0.13f, 0.12f}, {0.035f, 0.03f, 0.01f}, kDark));
  Add(m, Piece(ShapeKind::Box, "Head", {0.05f, 0.13f, 0.12f}, {0.035f, 0.03f, 0.01f}, kDark));
  Add(m, Piece(ShapeKind::Box, "Head", {0, 0.16f, 0.12f}, {0.13f, 0.015f, 0.01f}, hairBrows));
  Add(m, Piece(ShapeKind::Box, "Head", {0, 0.09f, 0.13f}, {0.03f, 0.05f, 0.03f}, skin * 0.92f));
}

ModelData Named(const std::string& name) {
  ModelData m;
  m.name = name;
  return m;
}

// --- categories ---------------------------------------------------------------

void Torso(ModelData& m, Color c, float bulk) {
  // Bulk widens and deepens the torso but leaves its height alone, so the boxes still meet the
  // neck and hips the same way at any bulk.
  Add(m, Piece(ShapeKind::Box, "Spine", {0, 0.1f, 0}, {0.32f * bulk, 0.22f, 0.2f * bulk}, c));
  Add(m, Piece(ShapeKind::Box, "Chest", {0, 0.1f, 0}, {0.4f * bulk, 0.26f, 0.23f * bulk}, c));
}

// Each capsule is centred halfway down its bone and made longer than it, so that its ends overlap
// at the joints. The upper arm is 0.34 long around y = -0.14 and runs from 0.03 above the shoulder
// joint to 0.03 past the elbow.
void Arms(ModelData& m, Color upper, Color lower) {
  Limbs(m, "UpperArm", ShapeKind::Capsule, {0, -kUpperArm / 2, 0}, {0.1f, kUpperArm + 0.06f, 0.1f},
        upper);
  Limbs(m, "LowerArm", ShapeKind::Capsule, {0, -kLowerArm / 2, 0},
        {0.085f, kLowerArm + 0.05f, 0.085f}, lower);
}

// Style 0 is plain, 1 adds the hood, 2 is the bulkier cut and 3 adds the vest. Both bulks exceed
// the 1.0 of M_Body. Short sleeves colour the lower arms as skin, because the jacket stands in for
// the body's arms as well.
ModelData Jacket(const char* name, Color body, Color trim, bool longSleeves, int style) {
  ModelData m = Named(name);
  float bulk = style == 2 ? 1.12f : 1.05f;  // puffer jacket
  Torso(m, body, bulk);
  Arms(m, body, longSleeves ? body : kSkinTones[0]);
  if (style == 1)  // hood down on the back
    Add(m, Piece(ShapeKind::Box, "Chest", {0, 0.24f, -0.1f}, {0.24f, 0.1f, 0.1f}, trim));
  if (style == 3)  // vest over a shirt
    Add(m, Piece(ShapeKind::Box, "Chest", {0, 0.08f, 0.005f}, {0.42f, 0.28f, 0.24f}, trim));
  // Zip or buttons down the front.
  Add(m, Piece(ShapeKind::Box, "Chest", {0, 0.08f, 0.12f * bulk}, {0.03f, 0.26f, 0.01f}, trim));
  return m;
}

// Shorts keep the lower leg capsules and only colour them as skin, since the base legs are
// replaced too. The belt is 0.01 wider and deeper than the hips, so it shows all round.
ModelData Trousers(const char* name, Color c, bool shorts, Color belt) {
  ModelData m = Named(name);
  Add(m, Piece(ShapeKind::Box, "Hips", {0, -0.02f, 0}, {0.35f, 0.2f, 0.21f}, c));
  Add(m, Piece(ShapeKind::Box, "Hips", {0, 0.07f, 0}, {0.36f, 0.04f, 0.22f}, belt));
  Limbs(m, "UpperLeg", ShapeKind::Capsule, {0, -kUpperLeg / 2, 0},
        {0.15f, kUpperLeg + 0.06f, 0.15f}, c);
  Limbs(m, "LowerLeg", ShapeKind::Capsule, {0, -kLowerLeg / 2, 0},
        {0.11f, kLowerLeg + 0.04f, 0.11f}, shorts ? kSkinTones[0] : c);
  return m;
}

ModelData Footwear(const char* name, Color c, Color sole, float top) {
  ModelData m = Named(name);
  // Half of top goes into the centre and all of it into the height, so the shoe grows upwards
  // only. The underside stays at y = -0.08, while the upper edge is 0.01 + top: 0.09 for a boot
  // with top = 0.08.
  Limbs(m, "Foot", ShapeKind::Box, {0, -0.035f + top * 0.5f, 0.05f}, {0.12f, 0.09f + top, 0.27f},
        c);
  // The sole reaches down to y = -0.085, 5 mm below the shoe, and is slightly wider and longer so
  // that its edge shows.
  Limbs(m, "Foot", ShapeKind::Box, {0, -0.075f, 0.05f}, {0.125f, 0.02f, 0.28f}, sole);
  return m;
}

// Levels build on each other: level 3 also gets the parts of level 2. The shell grows by 4% a
// level, so level 3 is 0.28 * 1.12 = 0.314 wide.
ModelData Helmet(const char* name, Color c, int level) {
  ModelData m = Named(name);
  float s = 1.0f + 0.04f * level;
  Add(m, Piece(ShapeKind::Sphere, "Head", {0, 0.17f, 0}, {0.28f * s, 0.2f * s, 0.3f * s}, c));
  Add(m, Piece(ShapeKind::Box, "Head", {0, 0.12f, 0}, {0.27f * s, 0.04f, 0.28f * s}, c * 0.8f));
  if (level >= 2)  // chin strap
    Add(m, Piece(ShapeKind::Box, "Head", {0, 0.02f, 0.05f}, {0.21f, 0.02f, 0.02f}, kDark));
  if (level >= 3)  // visor
    Add(m, Piece(ShapeKind::Box, "Head", {0, 0.15f, 0.14f}, {0.2f, 0.06f, 0.02f},
                 Color(0.2f, 0.25f, 0.3f, 1)));
  return m;
}

// The two base boxes are slightly wider than the 0.2 head and reach past its top and back, or the
// skin would show through. Style 0 uses only these; styles 1 and 2 each add one box.
ModelData Hair(const char* name, Color c, int style) {
  ModelData m = Named(name);
  Add(m, Piece(ShapeKind::Box, "Head", {0, 0.22f, -0.005f}, {0.215f, 0.06f, 0.235f}, c));
  Add(m, Piece(ShapeKind::Box, "Head", {0, 0.15f, -0.1f}, {0.215f, 0.14f, 0.04f}, c));
  if (style == 1)  // long hair down the back
    Add(m, Piece(ShapeKind::Box, "Head", {0, 0.02f, -0.11f}, {0.2f, 0.22f, 0.04f}, c));
  if (style == 2)  // mohawk
    Add(m, Piece(ShapeKind::Box, "Head", {0, 0.28f, 0}, {0.04f, 0.07f, 0.2f}, c));
  return m;
}

ModelData Cap(const char* name, Color c, bool brim) {
  ModelData m = Named(name);
  Add(m, Piece(ShapeKind::Box, "Head", {0, 0.225f, 0}, {0.225f, 0.07f, 0.24f}, c));
  if (brim)
    Add(m, Piece(ShapeKind::Box, "Head", {0, 0.2f, 0.16f}, {0.2f, 0.015f, 0.1f}, c * 0.85f));
  return m;
}

ModelData WideHat(const char* name, Color c) {
  ModelData m = Named(name);
  Add(m, Piece(ShapeKind::Cylinder, "Head", {0, 0.21f, 0}, {0.42f, 0.015f, 0.42f}, c));
  Add(m, Piece(ShapeKind::Cylinder, "Head", {0, 0.27f, 0}, {0.22f, 0.11f, 0.22f}, c));
  // The band is only 0.005 wider than the crown, so a thin ring of it stands out just above the
  // brim.
  Add(m, Piece(ShapeKind::Cylinder, "Head", {0, 0.23f, 0}, {0.225f, 0.025f, 0.225f}, kDark));
  return m;
}

// Size grows with level: level 1 is 0.34 high and 0.16 deep, level 3 is 0.5 high and 0.24 deep.
ModelData Backpack(const char* name, Color c, int level, bool rounded) {
  ModelData m = Named(name);
  float h = 0.26f + 0.08f * level, d = 0.12f + 0.04f * level;
  ShapeKind k = rounded ? ShapeKind::Capsule : ShapeKind::Box;
  // Moving the centre back by half the depth pins the front face at z = -0.115, the back of an
  // unbulked chest, so deeper packs grow away from the body. A rounded pack is wider than deep,
  // and AppendPiece stretches its capsule to fit.
  Add(m, Piece(k, "Chest", {0, 0.02f, -0.115f - d / 2}, {0.3f, h, d}, c));
  // The pocket scales with the pack's height and stands 0.03 out from its rear face at each level.
  Add(m, Piece(ShapeKind::Box, "Chest", {0, -0.02f - h * 0.2f, -0.12f - d},
               {0.24f, h * 0.35f, 0.05f}, c * 0.8f));
  // Straps over the shoulders.
  Add(m, Piece(ShapeKind::Box, "Chest", {-0.11f, 0.12f, 0}, {0.04f, 0.3f, 0.25f}, kDark));
  Add(m, Piece(ShapeKind::Box, "Chest", {0.11f, 0.12f, 0}, {0.04f, 0.3f, 0.25f}, kDark));
  if (level >= 3)  // bedroll on top
    Add(m, Piece(ShapeKind::Cylinder, "Chest", {0, 0.04f + h / 2, -0.115f - d / 2},
                 {0.1f, 0.34f, 0.1f}, Color::FromBytes(120, 100, 60), Quat::Euler(0, 0, 90)));
  return m;
}

}  // namespace

// Each bone named by a piece in this catalog appears here; a piece on a new bone needs its name
// added. The list is built once, and the returned reference stays valid afterwards.
const std::vector<std::string>& OutfitBoneNames() {
  static const std::vector<std::string> names = {
      "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
      "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
      "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};
  return names;
}

// Builds a new catalog on each call and returns it by value, so keep the result instead of calling
// again for each lookup.
OutfitCatalog MakeOutfitCatalog() {
  OutfitCatalog c;
  const Color skin = kSkinTones[0];
  const Color brows = Color::FromBytes(80, 55, 35);

  c.Skin = Named("Skin");
  // Neck and hands stay visible under every outfit, so no garment has to model them.
  Add(c.Skin, Piece(ShapeKind::Cylinder, "Neck", {0, 0.05f, 0}, {0.1f, 0.12f, 0.1f}, skin));
  Limbs(c.Skin, "Hand", ShapeKind::Box, {0, -0.07f, 0.01f}, {0.07f, 0.15f, 0.09f}, skin);

  c.M_Head = Named("M_Head");
  Face(c.M_Head, skin, brows);
  c.M_Body = Named("M_Body");
  Torso(c.M_Body, Color::FromBytes(235, 235, 228), 1.0f);  // vest
  Arms(c.M_Body, skin, skin);
  // The base legs are built as shorts, which leaves the calves bare until trousers replace them.
  c.M_Lags = Trousers("M_Lags", Color::FromBytes(70, 90, 140), true, Color::FromBytes(60, 75, 120));
  c.M_Foot = Named("M_Foot");
  Limbs(c.M_Foot, "Foot", ShapeKind::Box, {0, -0.035f, 0.05f}, {0.11f, 0.08f, 0.25f}, skin);

  // Head 0 is a placeholder entry the applier never switches.
  c.Head.push_back(Named("Head 0"));
  Face(c.Head.back(), skin, brows);
  const char* headNames[] = {"Head Fair", "Head Olive",    "Head Brown",
                             "Head Dark", "Head Freckled", "Head Bearded"};
  // Name i becomes entry i + 1 and takes tone i + 1, because entry 0 and tone 0 belong to the base
  // look. More heads than six would also need more tones, as the last one already uses tone 6.
  for (int i = 0; i < 6; ++i) {
    ModelData h = Named(headNames[i]);
    Face(h, kSkinTones[i + 1], i == 3 ? kDark : brows);
    if (i == 5)
      Add(h, Piece(ShapeKind::Box, "Head", {0, 0.03f, 0.08f}, {0.2f, 0.09f, 0.08f}, brows));
    if (i == 4)  // sunglasses
      Add(h, Piece(ShapeKind::Box, "Head", {0, 0.13f, 0.125f}, {0.17f, 0.04f, 0.015f}, kDark));
    c.Head.push_back(std::move(h));
  }

  // Positions are the item numbers less one: jacket 3 in a profile is entry 2, the orange puffer.
  // Reordering or inserting would change what saved profiles wear, so new garments belong at the
  // end; the same holds for the lists below.
  c.Jackets = {
      Jacket("Jacket Red Tee", Color::FromBytes(190, 45, 40), Color::FromBytes(150, 30, 30), false,
             0),
      Jacket("Jacket Grey Hoodie", Color::FromBytes(120, 122, 128), Color::FromBytes(90, 92, 98),
             true, 1),
      Jacket("Jacket Orange Puffer", Color::FromBytes(230, 120, 30), Color::FromBytes(60, 60, 60),
             true, 2),
      Jacket("Jacket Camo Vest", Color::FromBytes(200, 195, 170), Color::FromBytes(85, 100, 60),
             false, 3),
      Jacket("Jacket Navy Bomber", Color::FromBytes(35, 45, 80), Color::FromBytes(200, 160, 60),
             true, 0),
      Jacket("Jacket Leather", Color::FromBytes(60, 40, 30), Color::FromBytes(150, 150, 150), true,
             2),
  };
  c.Pants = {
      Trousers("Pants Jeans", Color::FromBytes(50, 70, 120), false, Color::FromBytes(70, 45, 30)),
      Trousers("Pants Khaki", Color::FromBytes(170, 150, 105), false, Color::FromBytes(70, 45, 30)),
      Trousers("Pants Black Cargo", Color::FromBytes(40, 40, 45), false,
               Color::FromBytes(20, 20, 20)),
      Trousers("Pants Camo", Color::FromBytes(95, 110, 70), false, Color::FromBytes(50, 50, 40)),
      Trousers("Pants Red Shorts", Color::FromBytes(180, 50, 50), true,
               Color::FromBytes(240, 240, 240)),
      Trousers("Pants Track", Color::FromBytes(30, 90, 60), false, Color::FromBytes(240, 240, 240)),
  };
  c.Shoes = {
      Footwear("Shoes White Sneakers", Color::FromBytes(240, 240, 240),
               Color::FromBytes(200, 60, 50), 0),
      Footwear("Shoes Brown Boots", Color::FromBytes(110, 70, 40), kDark, 0.08f),
      Footwear("Shoes Black Boots", Color::FromBytes(30, 30, 32), Color::FromBytes(60, 60, 60),
               0.1f),
      Footwear("Shoes Blue Runners", Color::FromBytes(40, 90, 200), Color::FromBytes(240, 240, 240),
               0),
      Footwear("Shoes Desert Boots", Color::FromBytes(190, 160, 110), Color::FromBytes(90, 70, 50),
               0.06f),
      Footwear("Shoes Red High-tops", Color::FromBytes(190, 30, 40),
               Color::FromBytes(245, 245, 245), 0.05f),
  };
  // The helmets must stay at entries 0 to 2, level L at L - 1, with hair and hats after them.
  c.HatsHelmet = {
      Helmet("Helmet Level 1", Color::FromBytes(110, 120, 80), 1),
      Helmet("Helmet Level 2", Color::FromBytes(70, 80, 60), 2),
      Helmet("Helmet Level 3", Color::FromBytes(45, 50, 45), 3),
      Hair("Hair Short Brown", Color::FromBytes(80, 55, 35), 0),
      Hair("Hair Long Blonde", Color::FromBytes(220, 190, 110), 1),
      Hair("Hair Mohawk", Color::FromBytes(40, 160, 60), 2),
      Cap("Cap Red", Color::FromBytes(200, 40, 40), true),
      Cap("Beanie Grey", Color::FromBytes(110, 110, 115), false),
      WideHat("Hat Cowboy", Color::FromBytes(140, 95, 55)),
  };
  // Level L sits at entry L - 1 in the square style and at L + 2 in the rounded one, so level 2 is
  // entry 1 or 4.
  c.Bags = {
      Backpack("Bag Level 1", Color::FromBytes(120, 110, 80), 1, false),
      Backpack("Bag Level 2", Color::FromBytes(80, 95, 60), 2, false),
      Backpack("Bag Level 3", Color::FromBytes(50, 60, 45), 3, false),
      Backpack("Bag Level 1 Rounded", Color::FromBytes(40, 90, 170), 1, true),
      Backpack("Bag Level 2 Rounded", Color::FromBytes(180, 60, 40), 2, true),
      Backpack("Bag Level 3 Rounded", Color::FromBytes(30, 30, 35), 3, true),
  };
  return c;
}

}  // namespace isl::content
