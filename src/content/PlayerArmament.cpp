/*
 * Arms the scene's player in one pass: it hangs holder nodes on the skeleton's bones, adds the
 * combat and health components to the player, then links them to widgets built on the HUD. Bones,
 * HUD, timer and zone are each optional, and what depends on an absent one falls back to the
 * player's root or is left out; only a lacking player stops the build. The health component must
 * exist before the HUD step, because the bar, the ammunition labels and the damage wedge are all
 * tied to it.
 */
#include "content/PlayerArmament.hpp"

#include "content/ArmouryIcons.hpp"
#include "content/ArmouryPrefabs.hpp"
#include "content/SoundBank.hpp"
#include "lobby/ClothManager.hpp"
#include "platform/animation/Skeleton.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/UiKit.hpp"
#include "platform/ui/UiSystem.hpp"
#include "player/DamageIndicator.hpp"
#include "player/HandsManager.hpp"
#include "player/PlayerHealthManager.hpp"
#include "player/ShootBehaviour.hpp"
#include "player/WeaponUIManager.hpp"
#include "zone/ShowZoneTime.hpp"
#include "zone/SimpleHealth.hpp"
#include "zone/Zone.hpp"

namespace isl::content {

namespace {
constexpr int kUiLayer = 5;

// Offset and angles are local to the parent. With a null bone the node hangs from the fallback
// instead, and the same offset then counts from that node's origin, so the holder still exists but
// no longer follows the limb.
SceneNode& Attach(Scene& scene, SceneNode* bone, SceneNode& fallback, const char* name, Vec3 at,
                  Vec3 euler) {
  SceneNode& n = scene.CreateNode(name, bone ? bone : &fallback);
  n.set_localPosition(at);
  n.set_localEulerAngles(euler);
  return n;
}

// Carries the widgets from BuildHealthHud to the health component. The pointers do not own them,
// and ammo is indexed by the integer value of BulletType.
struct HudParts {
  Slider* healthBar = nullptr;
  Text* ammo[kBulletTypeCount] = {};
};

// Around the screen's middle, outside the crosshair: the red wedge that
// points to where the last hit came from.
void AddDamageIndicator(SceneNode& hud, PlayerHealthManager& health) {
  // The pivot has no size and sits at the screen's centre, with the wedge 150 units above it, so
  // turning the pivot alone swings the wedge round a circle of that radius. The wedge's alpha
  // starts at 0, which keeps it unseen at first.
  SceneNode& pivot = uikit::CreateRect(hud, "DamageDirection", {{0.5f, 0.5f}, {0, 0}, {}});
  UiSprites& sprites = hud.app().System<UiSystem>().sprites();
  Image& wedge = uikit::CreateImage(pivot, "Wedge", {{0.5f, 0.5f}, {150, 16}, {0, 150}},
                                    Color{0.95f, 0.12f, 0.1f, 0}, sprites.RoundedRect());
  wedge.raycastTarget = false;
  auto& indicator = pivot.AddComponent<DamageIndicator>();
  indicator.health = &health;
  indicator.wedge = &wedge;
  pivot.SetLayerRecursively(kUiLayer);
}

HudParts BuildHealthHud(SceneNode& hud) {
  HudParts parts;
  // Bottom centre, over the aid kit button's row: the health bar.
  Slider& bar =
      uikit::CreateSlider(hud, "HealthBar", {{0.5f, 0}, {360, 30}, {-40, 16}}, 0, 100, 100);
  uikit::CreateText(bar.node(), "Caption", "HEALTH", 12, {{0, 0.5f}, {70, 20}, {-74, 0}},
                    TextAnchor::MiddleRight, Color{0.85f, 0.9f, 0.9f})
      .raycastTarget = false;
  // The bar only displays health, so it takes no input and its drag handle is hidden. Both child
  // lookups below tolerate a slider built without those nodes.
  bar.interactable = false;
  if (SceneNode* handle = bar.node().Find("Handle Slide Area")) handle->SetActive(false);
  if (SceneNode* fill = bar.node().Find("Fill Area/Fill"))
    if (Image* img = fill->GetComponent<Image>()) img->color = {0.9f, 0.92f, 0.9f, 0.95f};
  parts.healthBar = &bar;
  // Under the weapon HUD: the five ammunition pools, each count before its calibre.
  // A count takes up to three digits (the pools hold up to 400) on one line.
  SceneNode& pools = uikit::CreateRect(hud, "AmmoPools", {{0, 1}, {360, 24}, {180, -172}});
  const char* calibres[kBulletTypeCount] = {"9mm", ".45", "5.56", "7.62", "12G"};
  for (int t = 0; t < kBulletTypeCount; ++t) {
    BulletType type{};
    BulletTypeFromInt(t, type);
    // Cells step by 72, so t = 3 starts at 216 and five of them fill the 360 wide row. Inside a
    // cell the count takes 38 units and the caption starts at 40, leaving a gap of 2.
    SceneNode& cell =
        uikit::CreateRect(pools, BulletTypeName(type), {{0, 0.5f}, {72, 24}, {t * 72.0f, 0}});
    Text& count = uikit::CreateText(cell, "Count", "0", 15, {{0, 0.5f}, {38, 20}, {0, 0}},
                                    TextAnchor::MiddleRight);
    count.bold = true;
    count.wrap = false;
    count.raycastTarget = false;
    uikit::CreateText(cell, "Caption", calibres[t], 11, {{0, 0.5f}, {32, 20}, {40, 0}},
                      TextAnchor::MiddleLeft, Color{0.75f, 0.8f, 0.85f})
        .raycastTarget = false;
    parts.ammo[t] = &count;
  }
  // Done last so that the widgets made above all get the layer; the damage wedge is added later
  // and sets its own.
  hud.SetLayerRecursively(kUiLayer);
  return parts;
}
}  // namespace

SceneNode* BuildPlayerArmament(Scene& scene) {
  SceneNode* player = scene.FindPath("Player");
  if (!player) {
    Log::Warning("armament: the scene has no \"Player\" to arm");
    return nullptr;
  }
  // Comes before the ArmouryTemplate calls below, which look up effects by name, and after the
  // player check, so a scene with no player gets no armoury from here.
  BuildArmoury(scene);
  const SoundBank& sounds = Sounds(scene.app());
  const Skeleton* skeleton = player->GetComponentInChildren<Skeleton>(true);
  auto bone = [&](HumanBone b) { return skeleton ? skeleton->GetBone(b) : nullptr; };

  // The weapon in use sits in the right hand, grip in the palm, barrel along
  // the hand's forward; long weapons ride across the back, the pistol on the
  // right hip.
  SceneNode& gunHolder =
      Attach(scene, bone(HumanBone::RightHand), *player, "GunHolder", {0, -0.02f, 0.04f}, {});
  SceneNode& rifleHolster = Attach(scene, bone(HumanBone::Chest), *player, "RfileHolder",
                                   {0.05f, 0.12f, -0.17f}, {0, 0, 125});
  SceneNode& pistolHolster = Attach(scene, bone(HumanBone::Hips), *player, "PistolHolder",
                                    {0.19f, -0.02f, 0.02f}, {100, 0, 0});
  SceneNode& flash = scene.CreateNode("MuzzleFlash", &gunHolder);
  Material glow;
  glow.color = {1, 0.85f, 0.4f, 0.85f};
  glow.unlit = true;
  flash.AddComponent<MeshRenderer>(MakeSphere(0.07f, 8, 6), glow).castShadows = false;
  flash.SetActive(false);

  auto& shooter = player->AddComponent<ShootBehaviour>();
  shooter.GunHolder = &gunHolder;
  shooter.RfileHolder = &rifleHolster;
  shooter.PistolHolder = &pistolHolster;
  shooter.muzzleFlash = &flash;
  shooter.shot = ArmouryTemplate(scene, "Effects", "Tracer");
  shooter.sparks = ArmouryTemplate(scene, "Effects", "Sparks");
  shooter.blood = ArmouryTemplate(scene, "Effects", "Blood");
  shooter.aimCrosshair = ArmedCrosshair(48, 0);
  shooter.shootCrosshair = ArmedCrosshair(48, 5);
  shooter.shellSound = sounds.shell;

  auto& health = player->AddComponent<PlayerHealthManager>();
  health.painClip1 = health.painClip2 = health.painClip3 = sounds.pain;
  health.DyingClip = sounds.death;
  health.DestroyHelment = sounds.helmetBreak;
  health.Medcian = sounds.heal;
  // A source already on the player keeps its settings, as when BuildPlayerCharacter ran first, and
  // no second one is added.
  if (!player->GetComponent<AudioSource>()) {
    AudioSource& voice = player->AddComponent<AudioSource>();
    voice.playOnAwake = false;
    voice.spatial = true;
  }
  player->AddComponent<HandsManager>();
  // Helmets and bags taken show on the figure: an outfit applier if the
  // scene has not dressed the player through one.
  if (!player->GetComponentInChildren<ClothManager>(true))
    BindOutfitPieces(player->AddComponent<ClothManager>(), *player);
  auto& zoneDamage = player->AddComponent<SimpleHealth>();
  zoneDamage.zonePrefab = scene.FindPath("Zone");

  if (SceneNode* hud = scene.FindPath("GameController/ScreenHUD")) {
    hud->AddComponent<WeaponUIManager>();
    HudParts parts = BuildHealthHud(*hud);
    health.healthBar = parts.healthBar;
    // The indices follow BulletType's integer order, which the calibres array in BuildHealthHud
    // shares; reordering one without the others would put counts beside the wrong calibre.
    health.Ammo_9Text = parts.ammo[0];
    health.Ammo_45Text = parts.ammo[1];
    health.Ammo_556Text = parts.ammo[2];
    health.Ammo_762Text = parts.ammo[3];
    health.Ammo_12GuageText = parts.ammo[4];
    AddDamageIndicator(*hud, health);
    // The zone's countdown, where the scene has a zone.
    Zone* zone = zoneDamage.zonePrefab ? zoneDamage.zonePrefab->GetComponent<Zone>() : nullptr;
    SceneNode* timer = hud->Find("Timer");
    if (zone && timer) {
      auto& show = timer->AddComponent<ShowZoneTime>();
      show.TimeText = timer->GetComponent<Text>();
      // The zone's events are optionals that may still be empty. This creates the event on first
      // use and otherwise returns the existing one, so listeners added earlier survive.
      auto on = [](std::optional<TimerEvent>& e) -> TimerEvent& {
        if (!e) e.emplace();
        return *e;
      };
      // Waiting and shrinking each have a start event and a running one, and both lead to the same
      // handler.
      on(zone->Events.StartWaitingForShrinking).AddListener(show, &ShowZoneTime::ShowWaitingTime);
      on(zone->Events.WaitingForShrinking).AddListener(show, &ShowZoneTime::ShowWaitingTime);
      on(zone->Events.AreaStartShrinking).AddListener(show, &ShowZoneTime::ShowShrinkingTime);
      on(zone->Events.AreaIsShrinking).AddListener(show, &ShowZoneTime::ShowShrinkingTime);
      on(zone->Events.EndOfLastStep).AddListener(show, &ShowZoneTime::EndOfLastStep);
    }
  }
  return player;
}

}  // namespace isl::content
