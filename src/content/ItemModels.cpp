/*
 * Builds the models of weapons, loot, the plane and the parachute as lists of coloured boxes,
 * cylinders and capsules. Box and Barrel fill in single pieces, LongGun combines them into the
 * shape four of the weapons share, and the Make functions return finished models by value. Weapons
 * have the grip near the origin and point along +z, and they carry muzzle and hand points that
 * must follow any change to the pieces. Ammo boxes and the aid kit stand on y = 0.
 */
#include "content/ItemModels.hpp"

#include <algorithm>
#include <cmath>

#include "content/OutfitCatalog.hpp"

namespace isl::content {

namespace {

const Color kGunMetal = Color::FromBytes(45, 47, 52);
const Color kSteel = Color::FromBytes(110, 115, 120);
const Color kWood = Color::FromBytes(120, 75, 40);
const Color kPolymer = Color::FromBytes(30, 32, 30);
const Color kTan = Color::FromBytes(170, 150, 110);

// The offset is the box's centre and size its full extent, so a box standing on the ground needs y
// at half its height.
ShapePiece Box(Vec3 at, Vec3 size, Color c, Quat r = Quat::Identity()) {
  ShapePiece p;
  p.kind = ShapeKind::Box;
  p.offset = at;
  p.size = size;
  p.color = c;
  p.rotation = r;
  return p;
}

// Takes the two ends along z and derives centre and length: 0.2 to 0.6 gives a centre at 0.4 and a
// length of 0.4. z1 must be the larger, or the length turns negative.
ShapePiece Barrel(float z0, float z1, float y, float diameter, Color c) {
  ShapePiece p;
  p.kind = ShapeKind::Cylinder;
  p.offset = {0, y, (z0 + z1) * 0.5f};
  p.size = {diameter, z1 - z0, diameter};
  p.rotation = Quat::Euler(90, 0, 0);  // cylinder axis y turned onto z
  p.color = c;
  return p;
}

// Fills in only kind and name; the caller adds the pieces, muzzle and grip points.
WeaponModel Weapon(WeaponModelKind k, const char* name) {
  WeaponModel w;
  w.kind = k;
  w.model.name = name;
  return w;
}

/// A long gun: receiver over the grip, stock behind, barrel and handguard ahead.
void LongGun(WeaponModel& w, float receiver, float barrel, Color body, Color furniture,
             bool magazine, float magDepth) {
  auto& p = w.model.pieces;
  p.push_back(Box({0, 0.06f, 0.05f}, {0.05f, 0.08f, receiver}, body));  // receiver
  p.push_back(Box({0, -0.04f, 0}, {0.035f, 0.11f, 0.05f}, furniture,
                  Quat::Euler(-15, 0, 0)));                               // pistol grip
  p.push_back(Box({0, 0.03f, -0.2f}, {0.045f, 0.1f, 0.28f}, furniture));  // stock
  // The receiver is centred at z = 0.05, so this is its front face, from which the handguard,
  // barrel, muzzle and left hand are measured. The assault rifle gets 0.2, with the barrel ending
  // at 0.5.
  float front = 0.05f + receiver / 2;
  // At least 3 cm of barrel stays visible: the SMG's 0.12 barrel gets a 0.09 guard, longer ones
  // the full 0.24. The barrel must therefore be longer than 0.03.
  float guard = std::min(0.24f, barrel - 0.03f);
  p.push_back(Box({0, 0.05f, front + guard / 2}, {0.055f, 0.06f, guard}, furniture));  // handguard
  p.push_back(Barrel(front, front + barrel, 0.065f, 0.022f, kGunMetal));
  if (magazine)
    p.push_back(Box({0, -0.02f - magDepth / 2, 0.12f}, {0.03f, magDepth, 0.06f}, kPolymer,
                    Quat::Euler(-10, 0, 0)));
  w.muzzle = {0, 0.065f, front + barrel};
  w.rightGrip = {0, -0.02f, 0};
  w.leftGrip = {0, 0.02f, front + guard * 0.6f};
  w.rightElbow = {0.25f, -0.25f, -0.15f};
}

}  // namespace

// Any type outside the table, negative ones included, gets the plain name. The order matches
// boxColors in MakeLootModels, so a new type needs an entry in both.
const char* AmmoTypeName(int type) {
  static const char* names[kAmmoTypeCount] = {"Ammo_9", "Ammo_45", "Ammo_556", "Ammo_762",
                                              "Ammo_12Guage"};
  return type >= 0 && type < kAmmoTypeCount ? names[type] : "Ammo";
}

std::vector<WeaponModel> MakeWeaponModels() {
  std::vector<WeaponModel> out;

  WeaponModel pistol = Weapon(WeaponModelKind::Pistol, "Pistol");
  auto& pp = pistol.model.pieces;
  pp.push_back(Box({0, 0.07f, 0.06f}, {0.032f, 0.035f, 0.19f}, kGunMetal));  // slide
  pp.push_back(Box({0, 0.045f, 0.055f}, {0.03f, 0.02f, 0.16f}, kPolymer));   // frame
  pp.push_back(Box({0, -0.015f, 0}, {0.03f, 0.11f, 0.045f}, kPolymer, Quat::Euler(-12, 0, 0)));
  // This is the slide's front face: 0.06 plus half of 0.19.
  pistol.muzzle = {0, 0.07f, 0.155f};
  pistol.rightGrip = {0, -0.01f, 0};
  pistol.leftGrip = {0, -0.02f, -0.005f};  // cupping the right hand
  pistol.rightElbow = {0.2f, -0.25f, -0.25f};
  out.push_back(pistol);

  WeaponModel smg = Weapon(WeaponModelKind::SubmachineGun, "SMG");
  LongGun(smg, 0.22f, 0.12f, kGunMetal, kPolymer, true, 0.2f);
  out.push_back(smg);

  WeaponModel ar = Weapon(WeaponModelKind::AssaultRifle, "AssaultRifle");
  LongGun(ar, 0.3f, 0.3f, kTan, kPolymer, true, 0.16f);
  ar.model.pieces.push_back(Box({0, 0.12f, 0.06f}, {0.03f, 0.035f, 0.1f}, kPolymer));  // sight
  out.push_back(ar);

  WeaponModel dmr = Weapon(WeaponModelKind::MarksmanRifle, "MarksmanRifle");
  LongGun(dmr, 0.34f, 0.5f, kWood, kWood, true, 0.09f);
  dmr.model.pieces.push_back(Barrel(-0.02f, 0.26f, 0.14f, 0.045f, kGunMetal));  // scope
  out.push_back(dmr);

  WeaponModel shotgun = Weapon(WeaponModelKind::Shotgun, "Shotgun");
  LongGun(shotgun, 0.28f, 0.42f, kSteel, kWood, false, 0);
  shotgun.model.pieces.push_back(Barrel(0.2f, 0.6f, 0.035f, 0.03f, kWood));  // pump tube
  // Replaces the grip LongGun worked out, so it has to come after that call. The hand moves back
  // slightly, from about 0.334 to 0.32, and up to the pump tube.
  shotgun.leftGrip = {0, 0.03f, 0.32f};
  out.push_back(shotgun);
  return out;
}

LootModels MakeLootModels() {
  LootModels l;
  OutfitCatalog outfits = MakeOutfitCatalog();
  // Lying loot: the worn piece moved from its bone to the model's own root.
  // It rests on its lowest point, centred over the origin.
  auto unworn = [](ModelData m, Vec3 tilt) {
    // The bones are cleared before measuring, so the bounds and the shift refer to the same frame.
    // The model is a copy, which leaves the outfit catalogue unchanged.
    for (ShapePiece& p : m.pieces) p.bone.clear();
    Vec3 lo, hi;
    ModelBounds(m, "", lo, hi);
    Vec3 shift{-(lo.x + hi.x) * 0.5f, -lo.y, -(lo.z + hi.z) * 0.5f};
    // A piece spanning y = 1.5 to 1.8 moves down by 1.5. tilt is added to the offsets as well, so
    // it moves pieces without turning them; both calls pass zero.
    for (ShapePiece& p : m.pieces) p.offset += shift + tilt;
    return m;
  };
  // The first three helmets and bags are used, so the catalogue must hold at least three of each.
  for (int i = 0; i < 3; ++i) {
    l.helmets.push_back(unworn(outfits.HatsHelmet[i], {}));
    l.bags.push_back(unworn(outfits.Bags[i], {}));
  }
  const Color boxColors[kAmmoTypeCount] = {
      Color::FromBytes(200, 170, 50), Color::FromBytes(60, 120, 200), Color::FromBytes(70, 140, 60),
      Color::FromBytes(190, 80, 40), Color::FromBytes(180, 40, 40)};
  for (int t = 0; t < kAmmoTypeCount; ++t) {
    ModelData m;
    m.name = AmmoTypeName(t);
    // The boxes widen with the type, from 0.28 to 0.40 for type 4; lid and label follow w.
    float w = 0.28f + 0.03f * t;
    m.pieces.push_back(Box({0, 0.1f, 0}, {w, 0.2f, 0.16f}, Color::FromBytes(75, 85, 55)));
    m.pieces.push_back(
        Box({0, 0.205f, 0}, {w + 0.01f, 0.02f, 0.17f}, Color::FromBytes(60, 68, 45)));
    // The label's centre is 1 mm in front of the box face at z = 0.08, so it stands out and does
    // not flicker against it.
    m.pieces.push_back(Box({0, 0.1f, 0.081f}, {w * 0.6f, 0.08f, 0.005f}, boxColors[t]));  // label
    m.pieces.push_back(
        Box({0, 0.225f, 0}, {0.1f, 0.02f, 0.03f}, Color::FromBytes(35, 30, 30)));  // handle
    l.ammo.push_back(std::move(m));
  }
  l.aidKit.name = "AidKit";
  l.aidKit.pieces.push_back(
      Box({0, 0.09f, 0}, {0.34f, 0.18f, 0.12f}, Color::FromBytes(235, 235, 230)));
  l.aidKit.pieces.push_back(
      Box({0, 0.09f, 0.061f}, {0.16f, 0.05f, 0.005f}, Color::FromBytes(210, 30, 30)));
  l.aidKit.pieces.push_back(
      Box({0, 0.09f, 0.061f}, {0.05f, 0.16f, 0.005f}, Color::FromBytes(210, 30, 30)));
  l.aidKit.pieces.push_back(
      Box({0, 0.19f, 0}, {0.12f, 0.02f, 0.03f}, Color::FromBytes(80, 80, 80)));
  return l;
}

// The nose points along +z, with the glass at 13 and the tail near -12.8.
ModelData MakePlaneModel() {
  ModelData m;
  m.name = "Plane";
  const Color hull = Color::FromBytes(120, 130, 110), dark = Color::FromBytes(70, 78, 66);
  auto& p = m.pieces;
  ShapePiece fuselage;
  fuselage.kind = ShapeKind::Capsule;
  fuselage.offset = {0, 0, 0};
  fuselage.size = {4.2f, 30.0f, 4.2f};
  fuselage.rotation = Quat::Euler(90, 0, 0);
  fuselage.color = hull;
  p.push_back(fuselage);
  p.push_back(Box({0, 1.2f, 2.0f}, {34.0f, 0.4f, 4.5f}, hull));    // wing
  p.push_back(Box({0, 0.8f, -12.5f}, {11.0f, 0.3f, 2.8f}, hull));  // tailplane
  p.push_back(Box({0, 3.4f, -12.8f}, {0.4f, 5.0f, 3.2f}, dark, Quat::Euler(-12, 0, 0)));  // fin
  p.push_back(
      Box({0, 0.9f, 13.0f}, {2.4f, 0.9f, 1.6f}, Color::FromBytes(40, 60, 80)));  // cockpit glass
  for (float x : {-10.0f, -5.0f, 5.0f, 10.0f}) {
    ShapePiece engine;
    engine.kind = ShapeKind::Cylinder;
    engine.offset = {x, 0.6f, 3.8f};
    engine.size = {1.3f, 3.6f, 1.3f};
    engine.rotation = Quat::Euler(90, 0, 0);
    engine.color = dark;
    p.push_back(engine);
    // The engine ends at z = 5.6 and the blades begin at 5.61, just clear of it.
    p.push_back(Box({x, 0.6f, 5.65f}, {3.2f, 0.25f, 0.08f}, Color::FromBytes(30, 30, 30)));  // prop
  }
  return m;
}

// Given in MakePlaneModel's frame, so it has to be checked when the fuselage is moved or resized.
Vec3 PlaneSeatPosition() {
  return {0.6f, 0.9f, 2.5f};
}

ModelData MakeParachuteModel() {
  ModelData m;
  m.name = "Parachute";
  const Color a = Color::FromBytes(230, 90, 40), b = Color::FromBytes(245, 235, 215);
  // Canopy: a curved row of cells 4.5 m above the harness.
  const int cells = 7;
  for (int i = 0; i < cells; ++i) {
    // Maps the first cell to -1 and the last to 1, which needs at least two cells to avoid
    // dividing by zero. The end cells sit at 50 degrees, about 3.2 m out and 0.43 m below the
    // middle. Cells are 1.25 m wide and at most about 1.21 m apart, so they overlap without gaps.
    float t = (i - (cells - 1) * 0.5f) / ((cells - 1) * 0.5f);  // -1..1
    float ang = t * 50.0f;
    float x = std::sin(ang * kDeg2Rad) * 4.2f, y = 4.5f + std::cos(ang * kDeg2Rad) * 1.2f - 1.2f;
    m.pieces.push_back(
        Box({x, y, 0}, {1.25f, 0.22f, 2.6f}, i % 2 ? a : b, Quat::Euler(0, 0, -ang)));
  }
  // Lines from the canopy's ends and middle down to the shoulders.
  for (float side : {-1.0f, 1.0f}) {
    Vec3 top{side * 3.2f, 3.6f, 0}, bottom{side * 0.2f, 1.5f, 0};
    Vec3 mid = (top + bottom) * 0.5f;
    float len = Distance(top, bottom);
    // The angle from vertical, about 55 degrees here, signed by side. It is negated because a
    // positive turn about z would lean the line toward -x.
    float tilt = std::atan2(top.x - bottom.x, top.y - bottom.y) * kRad2Deg;
    m.pieces.push_back(
        Box(mid, {0.02f, len, 0.02f}, Color::FromBytes(60, 60, 60), Quat::Euler(0, 0, -tilt)));
  }
  return m;
}

}  // namespace isl::content
