// The match flow's objects in "level1": the match controller on
// "GameController" with its HUD (live bots, level and coins, the rank-up
// banner, the win and loss panels with their lobby button, the marker over
// the nearest bot), the pause button's panel with the settings, the music
// and the sound volumes, and the HUD canvases fitted to any screen.
#pragma once

namespace isl {
class GameController;
class PauseMenu;
class Scene;
namespace content {

struct MatchFlowParts {
  GameController* controller = nullptr;
  PauseMenu* pause = nullptr;
};

/// Needs "GameController" (with "ScreenHUD") and "Enemys"; builds on what it finds.
MatchFlowParts BuildMatchFlow(Scene& scene);

}  // namespace content
}  // namespace isl
