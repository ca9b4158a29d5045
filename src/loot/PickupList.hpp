// The shared on-screen pick-up list. Every takeable object (weapons, wearable
// items, ammunition boxes, aid kits) holds one PickupList with its own
// button and flags, and adds or removes its button through it.
#pragma once

#include <functional>
#include <string>

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Graphic.hpp"

namespace isl {

class Application;

struct PickupList {
  static constexpr const char* kRootPath = "TCX-FPP-Rig/TCX-Canvas/PickUP-Items-List";
  static constexpr const char* kTemplatePath =
      "TCX-FPP-Rig/TCX-Canvas/PickUP-Items-List/Viewport/Content/ButtonSample";

  Ref<SceneNode> PickViewRoot;  // the scroll list; shown while it holds buttons
  Ref<SceneNode> ButtomSample;  // inactive template button
  Ref<SceneNode> ItemView;      // "Viewport/Content" under the root
  SpritePtr icon;               // image on this object's button
  std::string label;            // name written on the button (none when empty)
  Ref<SceneNode> button;        // this object's button while shown
  bool show = false;

  /// The list objects lie outside any one object; a cloned object keeps
  /// them and its own button only if that was cloned with it.
  void RemapRefs(const CloneMap& m) { m.Remap(PickViewRoot, ButtomSample, ItemView, button); }

  /// True when the list objects are known. Otherwise looks them up (writing
  /// "Finding PickViewRoot & ButtomSample" first when `warn`) and returns
  /// false: the object does nothing else this frame.
  bool Ready(Application& app, bool warn);
  /// ItemView from the root's "Viewport/Content" (for a root the scene set).
  void BindContent();
  /// Adds this object's button with `onClick` as its handler and shows the list.
  void Show(Application& app, std::function<void()> onClick);
  /// Takes this object's button away; hides the list when it was the last one.
  void Remove(Application& app);
};

}  // namespace isl
