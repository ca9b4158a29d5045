/*
 * Switches the full map on and off through its panel and two canvas groups. The named operations
 * and the map control all end in OpenMap or CloseMap, and the panel's active state alone records
 * which one comes next.
 */
#include "maps/FullMapController.hpp"

#include "platform/app/Application.hpp"
#include "platform/input/TouchControls.hpp"
#include "player/ControlNames.hpp"

namespace isl {

static void SetGroup(CanvasGroup* g, float alpha, bool on) {
  if (!g) return;
  g->alpha = alpha;
  g->interactable = on;
  g->blocksRaycasts = on;
}

void FullMapController::Awake() {
  DefineOperation("OpenMap", [this] { OpenMap(); });
  DefineOperation("CloseMap", [this] { CloseMap(); });
}

// Starts closed whatever state the scene gave the panel; the touch controls' group is left alone.
void FullMapController::Start() {
  if (SceneNode* p = fullMapPanel.get()) p->SetActive(false);
  SetGroup(fullMapCanvas.get(), 0, false);
}

void FullMapController::Update() {
  if (!app().input().GetButtonDown(controls::kMap)) return;
  if (isOpen())
    CloseMap();
  else
    OpenMap();
}

void FullMapController::OpenMap() {
  if (SceneNode* p = fullMapPanel.get()) p->SetActive(true);
  SetGroup(fullMapCanvas.get(), 1, true);
  if (CanvasGroup* t = tcxCanvas.get()) {
    // Alpha is not touched, so the controls remain drawn under the map.
    t->interactable = false;
    t->blocksRaycasts = false;
  }
}

void FullMapController::CloseMap() {
  SetGroup(fullMapCanvas.get(), 0, false);
  if (SceneNode* p = fullMapPanel.get()) p->SetActive(false);
  if (CanvasGroup* t = tcxCanvas.get()) {
    t->interactable = true;
    t->blocksRaycasts = true;
  }
}

}  // namespace isl
