#include "match/GameController.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ads/AdManager.hpp"
#include "bots/AIController.hpp"
#include "lobby/ClothManager.hpp"
#include "match/KeptZone.hpp"
#include "plane/PlaneJumpSystem.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Text.hpp"
#include "player/PlayerHealthManager.hpp"
#include "profile/SavePlayerData.hpp"
#include "zone/SimpleHealth.hpp"
#include "zone/Zone.hpp"

namespace isl {

// Metres the marker keeps above its bot at the least.
constexpr float kMarkerClearance = 9;

int GameController::CoinsToLeaveRank(int rank) {
  // Not monotonic: rank 7 asks more than ranks 8 and 9.
  static const int kTable[] = {100, 150, 200, 250, 300, 380, 400, 450, 400, 400};
  if (rank <= 0) return kTable[0];
  if (rank >= 10) return 500;
  return kTable[rank];
}

void GameController::Awake() {
  // Bots pay their coins by name: they cannot see this class.
  DefineOperation("addCoin", [this](const OpArg& a) {
    if (const int* c = std::get_if<int>(&a))
      addCoin(*c);
    else if (const float* f = std::get_if<float>(&a))
      addCoin(static_cast<int>(*f));
    else
      Log::Warning("GameController: addCoin needs a whole number of coins");
  });
}

void GameController::CollectBots() {
  enemy.clear();
  if (SceneNode* group = EnemysGroup.get())
    for (AIController* bot : group->GetComponentsInChildren<AIController>(false))
      enemy.emplace_back(bot);
}

void GameController::Start() {
  CollectBots();
  botsAtStart_ = static_cast<int>(enemy.size());
  liveBots_ = botsAtStart_;
  audio = node().GetComponentInChildren<AudioSource>(true);
  // The drop may already have switched the seated player off this frame.
  SceneNode* p = app().Find("Player");
  if (!p) p = scene().FindPath("Player");
  if (p) {
    player = p->GetComponentInChildren<PlayerHealthManager>(true);
    playerCloths = p->GetComponentInChildren<ClothManager>(true);
  }
  playerData = app().FindObjectOfType<SavePlayerData>();
  if (SavePlayerData* d = playerData.get()) {
    d->LoadLocal();
    if (ClothManager* c = playerCloths.get()) {
      c->SetHead(d->head - 1);
      c->SetJackets(d->jacket - 1);
      c->SetPants(d->pant - 1);
      c->SetShoes(d->shoes - 1);
      c->SetHatsHelment(d->hat - 1);
    }
  }
  SetLevelUPValue();
  ShowProgress();
  if (SavePlayerData* d = playerData.get())
    if (Text* t = level.get()) t->text = std::to_string(d->rank + 1);
  if (!Arrow) ArrowEnable = false;
  drop_ = app().FindObjectOfType<PlaneJumpSystem>(true);
}

void GameController::SetLevelUPValue() {
  if (SavePlayerData* d = playerData.get()) levelUp = CoinsToLeaveRank(d->rank);
}

void GameController::ShowProgress() {
  SavePlayerData* d = playerData.get();
  if (Text* t = coin.get())
    t->text = std::to_string(d ? d->coin : 0) + " / " + std::to_string(levelUp);
}

void GameController::addCoin(int C) {
  SavePlayerData* d = playerData.get();
  if (!d) return;
  d->coin += C;
  d->save();
  const int threshold = levelUp;  // of the rank held before this award
  SetLevelUPValue();
  ShowProgress();
  if (d->coin >= threshold) {
    // Coins past the threshold are dropped: one award, one rank at most.
    d->coin = 0;
    d->rank += 1;
    d->save();
    d->save();
    SetLevelUPValue();
    ShowProgress();
    if (Text* t = level.get()) t->text = std::to_string(d->rank + 1);
    StartRoutine(levelUpup());
  }
}

void GameController::Update() {
  int count = 0;
  bool rescanned = false;
  float best = std::numeric_limits<float>::infinity();
  size_t index = 0;
  SceneNode* me = player ? &player->node() : nullptr;
  for (size_t i = 0; i < enemy.size(); ++i) {
    AIController* bot = enemy[i].get();
    if (!bot) {
      // A bot was removed: take the group afresh; this frame cannot end the match.
      CollectBots();
      count = 10;
      rescanned = true;
      break;
    }
    if (bot->HEALTH >= 0) ++count;
    if (me) {
      float d = Distance(me->position(), bot->node().position());
      if (d < best && bot->HEALTH > 0) {
        best = d;
        index = i;
      }
    }
  }

  if (ArrowEnable) {
    // A failed marker step switches the marker off; the counting goes on.
    SceneNode* marker = Arrow.get();
    if (!marker || index >= enemy.size()) {
      ArrowEnable = false;
    } else if (AIController* target = enemy[index].get()) {
      Vec3 p = target->node().position();
      Vec3 a = marker->position();
      // A world height that does not bob with the bot, but never less than
      // kMarkerClearance above it: on the island's hills a bare world height
      // buries the marker in the ground over the bot it points at.
      Vec3 goal{p.x, std::max(15 + 6 * std::sin(tm), p.y + kMarkerClearance), p.z};
      // A fiftieth of the way each sixtieth of a second of game time: it
      // drifts as before at any frame rate and stands still when paused.
      const float dt = app().time().deltaTime();
      marker->set_position(a + (goal - a) * (1 - std::pow(0.98f, dt * 60)));
      tm += 2 * dt;
      marker->set_rotation(marker->rotation() * Quat::Euler(0, 100 * dt, 0));
    }
  }

  if (Text* t = EnemyCounter.get()) t->text = std::to_string(count);
  if (!rescanned) liveBots_ = count;

  if (enemyAlive && count == 0) {
    enemyAlive = false;
    Log::Message("No Enimy");
    StartRoutine(win());
  }
  if (playerAlive && player && player->Health < 0) {
    playerAlive = false;
    // Nothing left to press: the on-screen controls go, the view stays.
    if (SceneNode* controls = app().Find("TCX-FPP-Rig/TCX-Canvas")) controls->SetActive(false);
    StartRoutine(lose());
  }
}

int GameController::kills() const {
  return std::max(0, botsAtStart_ - liveBots_);
}

void GameController::PlayOnOwnSource(const AudioClipPtr& clip) {
  if (AudioSource* a = audio.get()) {
    a->clip = clip;
    a->Play();
  }
}

void GameController::ShowInterstitial() {
  if (AdManager* ads = app().FindObjectOfType<AdManager>())
    ads->ShowAdmobInterstitial();
  else
    Log::Warning("GameController: no ad manager to show the interstitial");
}

TimedRoutine GameController::levelUpup() {
  co_await WaitForSeconds(1);
  if (levelUPGUI) levelUPGUI->SetActive(true);
  PlayOnOwnSource(LevelUpAudo);
  co_await WaitForSeconds(5);
  if (levelUPGUI) levelUPGUI->SetActive(false);
}

TimedRoutine GameController::win() {
  co_await WaitForSeconds(3);
  ShowInterstitial();
  co_await WaitForSeconds(1);
  if (levelFinished) levelFinished->SetActive(true);
  PlayOnOwnSource(LevelFinish);
}

TimedRoutine GameController::lose() {
  co_await WaitForSeconds(3);
  ShowInterstitial();
  co_await WaitForSeconds(1);
  if (SceneNode* musics = app().Find("Musics"))
    if (AudioSource* m = musics->GetComponentInChildren<AudioSource>(true)) {
      m->Stop();
      m->clip = LoseClip;
      m->Play();
    }
  if (levelLose) levelLose->SetActive(true);
  co_await WaitForSeconds(2);
  PlayOnOwnSource(smile);
}

void GameController::ClickLobby() {
  if (SimpleHealth* zoneDamage = SimpleHealth::Instance(app()))
    if (!zoneDamage->temp.empty())
      if (SceneNode* zone = zoneDamage->temp[0].get()) zone->scene().Destroy(*zone);
  // Whatever else was kept under the zone's tag goes too.
  DestroyKeptZone(app());
  app().scenes().LoadScene(0);
}

void GameController::WriteTrace(nlohmann::json& line) const {
  nlohmann::json& m = line["match"];
  const char* phase = "plane";
  if (!playerAlive)
    phase = "lost";
  else if (!enemyAlive)
    phase = "won";
  else if (const PlaneJumpSystem* d = drop_.get()) {
    if (d->hasLanded())
      phase = "landed";
    else if (d->parachuteOpened())
      phase = "parachute";
    else if (d->hasJumped())
      phase = "fall";
  }
  m["phase"] = phase;
  const SavePlayerData* d = playerData.get();
  m["coins"] = d ? d->coin : 0;
  m["rank"] = d ? d->rank : 0;
  m["kills"] = kills();
}

}  // namespace isl
