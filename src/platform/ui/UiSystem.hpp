// The UI runtime: lays out every canvas, routes pointer events to widgets,
// feeds the on-screen controls into TouchControls, and draws the widgets into
// the 2D overlay.
//
// Where it sits in the frame: it is an input source of TouchControls, placed
// right after PointerInput, so in the input phase (before FixedUpdate and
// Update) it lays out the canvases, delivers this frame's pointer events
// (down, up, click, begin drag, drag, end drag, scroll) and typed text, and
// then collects the on-screen controls' axes and buttons. It draws in its
// Render hook (order 100), after the 3D systems and before OnGUI.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/app/SystemOrder.hpp"
#include "platform/input/PointerRouter.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/UiSprites.hpp"

namespace isl {

class Application;
class Canvas;
class Component;
class Graphic;
class InputField;
class PointerInput;
class RawInput;
class SceneNode;

class UiSystem : public RuntimeSystem, public InputSource, public PointerRouter {
 public:
  explicit UiSystem(Application& app);
  ~UiSystem() override;
  int order() const override { return SystemOrder::kUi; }

  void Register(Canvas& c);
  void Unregister(Canvas& c);
  void AddContributor(UiInputContributor* c);
  void RemoveContributor(UiInputContributor* c);

  /// Lays out every canvas for the current screen size.
  void LayoutAll();
  /// The topmost graphic under a screen point that takes pointer hits, or nullptr.
  Graphic* Raycast(Vec2 screen);
  /// Whether pointer `id`'s current press began on a UI graphic (the game
  /// then leaves that press alone), or, for a hovering mouse, whether it is
  /// over one.
  bool IsPointerOverUi(int id) const;
  /// The node of the graphic pointer `id`'s current press began on, or nullptr.
  SceneNode* PressedOn(int id) const;
  /// Over the UI, and not pressed on a look area: that stands in for the
  /// view under the touch controls, so a mouse press there fires and turns
  /// the view, as anywhere off the widgets.
  bool PointerTakenByUi(int id) const override;
  /// Whether the mouse wheel was taken by a widget this frame.
  bool wheelUsed() const override { return wheelUsed_; }
  /// A text field has the keyboard, or had it during this frame's routing
  /// (the Return or Escape that ended the edit is not also a game key).
  bool textInputActive() const override;
  void SetFocus(InputField* f);

  /// Regular and bold DejaVu Sans, baked on first use.
  FontSet fonts();
  Overlay2D& overlay() { return overlay_; }
  UiSprites& sprites() { return sprites_; }

  /// Lays out and routes this frame's pointer events and typing, once per frame
  /// (the desktop key map asks for it early to know what the UI took).
  void RouteFrame(int frameCount) override;
  void Sample(InputFrame& frame, int frameCount) override;
  void Render() override;

 private:
  struct Item {
    Ref<Graphic> graphic;
    float alpha;
    bool blocks;
    bool clip;
    ScreenRect clipRect;
    float scale;
  };
  struct Press {
    // The components that handle this press (down, click, drag).
    Ref<Component> downC, clickC, dragC;
    Vec2 pressPosition;
    bool dragging = false;
    bool overUi = false;
    bool clickEligible = true;
    float scale = 1;
    Ref<SceneNode> hitNode;
  };
  void Walk(SceneNode& node, const LocalRect& parentRect, const Affine2& parentM, float alpha,
            bool blocks, bool clip, ScreenRect clipRect, float scale);
  // What a component's class is to the layout walk, worked out once per
  // class: the walk visits every UI node each frame, and casting each
  // component to each role was most of its cost.
  enum Role : uint8_t {
    kDriver = 1,
    kGraphic = 2,
    kRect = 4,
    kMask = 8,
    kGroup = 16,
  };
  uint8_t RolesOf(Component& c);
  /// The node's first live component in the role, as GetComponent finds it.
  template <class T>
  T* FirstIn(SceneNode& node, Role role);
  const Item* RaycastItem(Vec2 screen) const;
  void RoutePointers();
  void RouteWheel();
  void RouteTyping();

  Application& app_;
  RawInput& raw_;
  PointerInput& pointers_;
  Overlay2D& overlay_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<UiInputContributor*> contributors_;
  std::vector<Item> items_;
  std::unordered_map<int, Press> presses_;
  bool mouseOver_ = false;
  bool wheelUsed_ = false;
  bool keyboardTaken_ = false;
  Ref<Component> focus_;
  InputField* focusField_ = nullptr;
  std::unordered_set<std::string> prevKeys_;
  double backspaceRepeatAt_ = 0;
  UiSprites sprites_;
  std::unique_ptr<FontAtlas> regular_, bold_;
  bool fontsTried_ = false;
  int routedFrame_ = -1;
  std::unordered_map<const std::type_info*, uint8_t> roles_;
};

}  // namespace isl
