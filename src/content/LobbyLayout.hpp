// The lobby's objects: the 3D set ("Stage", with the dressed figure
// "PlayerMenu" on its plinth in the sea), and the menu: canvas
// "MainMenuCanvas" with the MainMenu, its panels and widgets. The layout
// hangs every widget on a screen edge or corner so that it holds from 4:3 to
// 19.5:9 at the 1280 x 720 reference.
#pragma once

#include <string>

#include "platform/ui/UiKit.hpp"

namespace isl {
class Scene;
class SceneNode;
class MainMenu;
namespace content {

/// The 3D set: environment, the plinth and the figure (returned: "Stage").
SceneNode& BuildLobbyObjects(Scene& scene);
/// The menu over the set; binds every control to the MainMenu it returns.
MainMenu& BuildLobbyMenu(Scene& scene, SceneNode& set);

// Parts of the menu, each in its own file.
/// The settings panel (hidden), filling `menu`'s sliders and toggles.
SceneNode& BuildSettingsPanel(SceneNode& canvas, MainMenu& menu);
/// The wardrobe (hidden until its button opens it): tabs and the six panels.
SceneNode& BuildWardrobe(SceneNode& canvas, MainMenu& menu);

/// Colours of the lobby's look.
struct LobbyTheme {
  static constexpr Color panel{0.06f, 0.08f, 0.12f, 0.82f};
  static constexpr Color card{0.14f, 0.17f, 0.23f, 0.95f};
  static constexpr Color accent{1.0f, 0.72f, 0.12f, 1};  // play, selection
  static constexpr Color blue{0.16f, 0.45f, 0.85f, 1};
  static constexpr Color muted{0.72f, 0.76f, 0.84f, 1};
};

/// A button whose click calls `fn(target)` while `target` lives.
template <class T, class F>
void OnClick(Button& b, T& target, F fn) {
  b.onClick.AddListener(target, std::move(fn));
}

}  // namespace content
}  // namespace isl
