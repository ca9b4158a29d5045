/*
 * Runs the UI once per frame: Sample refreshes the pointers, lays out the canvases, and sends
 * presses, wheel and typing to widgets before on-screen controls add to the input frame. Layout
 * flattens the node trees into items_, in back to front order, with the alpha, clip and scale each
 * graphic inherits. Hit tests read that list backwards and Render reads it forwards, so what is on
 * top takes the press. A press is remembered by pointer id from down to release, with the
 * components chosen when it began.
 */
#include "platform/ui/UiSystem.hpp"

#include <algorithm>

#include "platform/app/Application.hpp"
#include "platform/input/PointerInput.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/TouchLookArea.hpp"
#include "platform/ui/UiDrawContext.hpp"

namespace isl {

namespace {

constexpr float kDragThreshold = 10;  // screen pixels before a press becomes a drag

// Climbs from the node to the root and takes the first live component of the wanted kind, so the
// nearest one wins. The owner is written only on success; a caller that reuses the variable must
// look at the result first.
template <class H>
H* FindHandler(SceneNode* from, Component** owner) {
  for (SceneNode* n = from; n; n = n->parent()) {
    if (!n->activeInHierarchy()) continue;
    for (auto& c : n->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* h = dynamic_cast<H*>(c.get())) {
        if (owner) *owner = c.get();
        return h;
      }
    }
  }
  return nullptr;
}

// A press can outlast the widget it began on, so the component is checked again at each use; one
// that is gone or disabled gives null.
template <class H>
H* Live(const Ref<Component>& r) {
  Component* c = r.get();
  return c && c->isActiveAndEnabled() ? dynamic_cast<H*>(c) : nullptr;
}

ScreenRect Intersect(ScreenRect a, ScreenRect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that do not meet give size 0, not a negative one: spans 0 to 10 and 20 to 30 give a
  // width of max(0, 10 - 20).
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

UiSystem::UiSystem(Application& app)
    : app_(app),
      raw_(app.System<RawInput>()),
      pointers_(app.System<PointerInput>()),
      overlay_(app.System<Overlay2D>()) {
  // After PointerInput (created just above), so this frame's pointers are ready.
  app_.input().AddSource(this);
}

UiSystem::~UiSystem() {
  app_.input().RemoveSource(this);
}

void UiSystem::Register(Canvas& c) {
  // A canvas registered twice would be laid out and drawn twice.
  for (auto& r : canvases_)
    if (r.get() == &c) return;
  canvases_.push_back(Ref<Canvas>(c));
}

void UiSystem::Unregister(Canvas& c) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

// Contributors are held as plain pointers, so one must be removed before it is destroyed.
void UiSystem::AddContributor(UiInputContributor* c) {
  if (std::find(contributors_.begin(), contributors_.end(), c) == contributors_.end())
    contributors_.push_back(c);
}

void UiSystem::RemoveContributor(UiInputContributor* c) {
  std::erase(contributors_, c);
}

FontSet UiSystem::fonts() {
  // Loading is tried once, even if it fails, so a missing font does not cost a file access each
  // frame. Without the regular face the set is empty, and its For must not be called; without the
  // bold one For falls back to regular.
  if (!fontsTried_) {
    fontsTried_ = true;
    regular_ = std::make_unique<FontAtlas>();
    bold_ = std::make_unique<FontAtlas>();
    if (regular_->Load(FontAtlas::kRegularPath)) bold_->Load(FontAtlas::kBoldPath);
  }
  if (!regular_ || !regular_->loaded()) return {};
  return {regular_.get(), bold_.get()};
}

void UiSystem::LayoutAll() {
  items_.clear();
  // Dropping dead references first lets the loop below use each canvas without a null test.
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  std::vector<Canvas*> roots;
  for (auto& r : canvases_) {
    Canvas* c = r.get();
    if (!c->isActiveAndEnabled()) continue;
    // A canvas inside another one is laid out as part of it.
    bool nested = false;
    for (SceneNode* p = c->node().parent(); p && !nested; p = p->parent())
      nested = p->GetComponent<Canvas>() != nullptr;
    if (!nested) roots.push_back(c);
  }
  // Canvases of equal order keep their order of registration, so their stacking does not change
  // from frame to frame.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  float w = static_cast<float>(overlay_.screenWidth()),
        h = static_cast<float>(overlay_.screenHeight());
  for (Canvas* c : roots) {
    float s = c->ScaleFactorFor(w, h);
    c->scaleFactor_ = s;
    // Layout works in canvas units and the matrix scales back to pixels: a 1920 by 1080 screen at
    // scale 1.5 is 1280 by 720 units.
    LocalRect screen{0, 0, w / s, h / s};
    Affine2 m = Affine2::Scale(s, s);
    SceneNode& n = c->node();
    // The canvas's own rectangle is the screen.
    if (auto* rt = n.GetComponent<RectTransform>()) {
      rt->anchorMin = {0, 0};
      rt->anchorMax = {1, 1};
      rt->pivot = {0, 0};
      rt->sizeDelta = {};
      rt->anchoredPosition = {};
    }
    Walk(n, screen, m, 1, true, false, {}, s);
  }
}

uint8_t UiSystem::RolesOf(Component& c) {
  // Roles depend on the class alone, so the casts run once per class, not for every component in
  // every layout. The key is the type of the actual object, not of the base reference.
  auto [it, added] = roles_.try_emplace(&typeid(c), 0);
  if (added)
    it->second = (dynamic_cast<UiLayoutDriver*>(&c) ? kDriver : 0) |
                 (dynamic_cast<Graphic*>(&c) ? kGraphic : 0) |
                 (dynamic_cast<RectTransform*>(&c) ? kRect : 0) |
                 (dynamic_cast<RectMask*>(&c) ? kMask : 0) |
                 (dynamic_cast<CanvasGroup*>(&c) ? kGroup : 0);
  return it->second;
}

template <class T>
T* UiSystem::FirstIn(SceneNode& node, Role role) {
  // Disabled components count as found. A disabled first mask or group therefore hides a second
  // one on the same node; callers test enabled themselves.
  for (auto& c : node.components())
    if (!c->pendingDestroy() && (RolesOf(*c) & role)) return dynamic_cast<T*>(c.get());
  return nullptr;
}

void UiSystem::Walk(SceneNode& node, const LocalRect& parentRect, const Affine2& parentM,
                    float alpha, bool blocks, bool clip, ScreenRect clipRect, float scale) {
  // Drivers run before this node and its children are laid out, so the anchors and sizes they
  // write take effect in this pass. A driver that reads its own rectangle sees the one from the
  // previous layout.
  for (auto& c : node.components())
    if ((RolesOf(*c) & kDriver) && c->isActiveAndEnabled())
      dynamic_cast<UiLayoutDriver*>(c.get())->DriveLayout();
  LocalRect rect = parentRect;
  // A node without a RectTransform hands its parent's rectangle and matrix on to its children.
  Affine2 m = parentM;
  if (auto* rt = FirstIn<RectTransform>(node, kRect)) {
    rt->Layout(parentRect, parentM);
    rect = rt->rect();
    m = rt->localToScreen();
    if (auto* mask = FirstIn<RectMask>(node, kMask); mask && mask->enabled()) {
      float x0, y0, x1, y1;
      rt->GetScreenBounds(x0, y0, x1, y1);
      ScreenRect own{x0, y0, x1 - x0, y1 - y0};
      // Nested masks narrow each other. The rectangle is passed by value, so siblings of this node
      // keep the wider one.
      clipRect = clip ? Intersect(clipRect, own) : own;
      clip = true;
    }
  }
  if (auto* g = FirstIn<CanvasGroup>(node, kGroup); g && g->enabled()) {
    // Groups multiply: 0.5 inside 0.5 gives 0.25. One that ignores its parents starts afresh with
    // its own 0.5, and likewise may take hits under a parent that blocks none.
    alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
  }
  // A node's graphics go in before its children's, which puts children on top in both drawing and
  // hit tests.
  for (auto& c : node.components())
    if ((RolesOf(*c) & kGraphic) && c->isActiveAndEnabled())
      items_.push_back(
          {Ref<Graphic>(dynamic_cast<Graphic*>(c.get())), alpha, blocks, clip, clipRect, scale});
  // Index loop: a driver may add children (copies of a template).
  for (size_t i = 0; i < node.children().size(); ++i) {
    SceneNode& ch = *node.children()[i];
    if (ch.activeSelf() && !ch.pendingDestroy())
      Walk(ch, rect, m, alpha, blocks, clip, clipRect, scale);
  }
}

const UiSystem::Item* UiSystem::RaycastItem(Vec2 p) const {
  // From the topmost graphic down. Each is checked again because a handler may have disabled or
  // destroyed it since the layout. The result points into items_ and is valid until the next
  // LayoutAll.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    const Item& item = *it;
    Graphic* g = item.graphic.get();
    if (!g || !item.blocks || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    if (item.clip && !item.clipRect.Contains(p)) continue;
    RectTransform* rt = g->rectTransform();
    if (rt && rt->ContainsScreenPoint(p)) return &item;
  }
  return nullptr;
}

Graphic* UiSystem::Raycast(Vec2 screen) {
  const Item* it = RaycastItem(screen);
  return it ? it->graphic.get() : nullptr;
}

bool UiSystem::IsPointerOverUi(int id) const {
  // A pressed pointer keeps the answer from where it went down, even after sliding off the widget.
  // Hovering is known for the mouse, id 0, alone.
  auto it = presses_.find(id);
  if (it != presses_.end()) return it->second.overUi;
  return id == 0 && mouseOver_;
}

SceneNode* UiSystem::PressedOn(int id) const {
  auto it = presses_.find(id);
  return it != presses_.end() ? it->second.hitNode.get() : nullptr;
}

bool UiSystem::PointerTakenByUi(int id) const {
  // A press that began on a look area is over the UI but not taken by it. The area must be on the
  // very node that was hit; its parents are not searched.
  SceneNode* pressedOn = PressedOn(id);
  bool onLookArea = pressedOn && pressedOn->GetComponent<TouchLookArea>();
  return IsPointerOverUi(id) && !onLookArea;
}

bool UiSystem::textInputActive() const {
  // keyboardTaken_ keeps its value until the next RouteTyping, so the Return that ends an edit
  // still counts as typed text for the rest of that frame.
  return keyboardTaken_ || (focus_ && focusField_ && focusField_->isFocused());
}

void UiSystem::SetFocus(InputField* f) {
  if (f == focusField_ && focus_) return;
  // The plain pointer is used only while the reference beside it is alive; otherwise it may point
  // to a destroyed field.
  InputField* old = focus_ ? focusField_ : nullptr;
  focus_ = f ? Ref<Component>(static_cast<Component*>(f)) : Ref<Component>();
  focusField_ = f;
  // Comes after the new focus is stored, so a SetFocus made from within EndEdit sees the new state
  // and does not end the old field twice.
  if (old && old != f) old->EndEdit();
}

void UiSystem::RouteFrame(int frameCount) {
  // Further calls with the same frame number do nothing, so one press or stroke is not delivered
  // twice.
  if (frameCount == routedFrame_) return;
  routedFrame_ = frameCount;
  pointers_.Refresh(frameCount);
  // Must come before routing, since the hit tests read the items built here.
  LayoutAll();
  if (raw_.overlayOwnsInput) {
    // Presses under the overlay end without a click.
    presses_.clear();
    return;
  }
  RoutePointers();
  RouteWheel();
  RouteTyping();
}

void UiSystem::Sample(InputFrame& frame, int frameCount) {
  RouteFrame(frameCount);
  if (raw_.overlayOwnsInput) return;
  // Copy: a control may go away while contributing.
  auto contributors = contributors_;
  for (UiInputContributor* c : contributors)
    if (std::find(contributors_.begin(), contributors_.end(), c) != contributors_.end())
      c->ContributeInput(frame);
}

void UiSystem::RoutePointers() {
  mouseOver_ = false;
  for (const PointerSample& s : pointers_.pointers()) {
    PointerEventData e;
    e.pointerId = s.id;
    e.position = s.position;
    e.delta = s.delta;
    if (s.pressed) {
      // A new press replaces one with the same id whose release was not seen.
      presses_.erase(s.id);
      Press p;
      p.pressPosition = s.position;
      const Item* hit = RaycastItem(s.position);
      Component* focusOwner = nullptr;
      if (hit) {
        p.overUi = true;
        p.scale = hit->scale;
        p.hitNode = Ref<SceneNode>(hit->graphic->node());
        e.pressPosition = s.position;
        e.scaleFactor = p.scale;
        e.hit = p.hitNode.get();
        Component* owner = nullptr;
        // Each kind of handler is searched for on its own, so they may be different widgets: a
        // button can get the press and click while the list around it gets the drag.
        if (FindHandler<PointerDownHandler>(p.hitNode.get(), &owner)) p.downC = owner;
        if (FindHandler<PointerClickHandler>(p.hitNode.get(), &owner)) p.clickC = owner;
        if (FindHandler<DragHandler>(p.hitNode.get(), &owner)) p.dragC = owner;
        if (FindHandler<InputField>(p.hitNode.get(), &owner)) focusOwner = owner;
        if (auto* h = Live<PointerDownHandler>(p.downC)) h->OnPointerDown(e);
      }
      // A press anywhere but the focused field ends its edit.
      if (focus_ && focus_.get() != focusOwner) SetFocus(nullptr);
      presses_[s.id] = std::move(p);
      continue;
    }
    auto it = presses_.find(s.id);
    if (it == presses_.end()) {
      // Hover is tested for an unpressed mouse only; a press made elsewhere and dragged over a
      // widget does not count.
      if (s.id == 0 && !s.down) mouseOver_ = RaycastItem(s.position) != nullptr;
      continue;
    }
    Press& p = it->second;
    e.pressPosition = p.pressPosition;
    e.scaleFactor = p.scale;
    e.hit = p.hitNode.get();
    if (s.down) {
      DragHandler* d = Live<DragHandler>(p.dragC);
      bool moved = s.delta.x != 0 || s.delta.y != 0;
      if (d && !p.dragging) {
        // Measured from the press point, so slow movement adds up: 6 across and 8 up is exactly 10
        // and starts a drag. Handlers that drag at once need any movement at all.
        float dist = (s.position - p.pressPosition).Length();
        if ((d->DragsAtOnce() && moved) || dist >= kDragThreshold) {
          p.dragging = true;
          e.dragging = true;
          d->OnBeginDrag(e);
          // A drag taken by another widget (a list under a button) cancels the press.
          if (p.downC && p.downC.get() != p.dragC.get()) {
            if (auto* u = Live<PointerUpHandler>(p.downC)) u->OnPointerUp(e);
            // The widget has had its up event, so the release must not send another.
            p.downC.reset();
          }
          // A drag is not a tap, even on a widget that takes both.
          p.clickEligible = false;
        }
      }
      // Also runs in the frame the drag begins. That event carries this frame's delta, not the
      // distance covered before the threshold.
      if (p.dragging && moved)
        if (auto* dd = Live<DragHandler>(p.dragC)) {
          e.dragging = true;
          dd->OnDrag(e);
        }
      continue;
    }
    if (s.released) {
      e.dragging = p.dragging;
      // On release the order is up, click, end of drag, and the press is erased last because the
      // handlers' targets are read from it.
      if (auto* u = Live<PointerUpHandler>(p.downC)) u->OnPointerUp(e);
      // The release must find the same click component as the press, not the same graphic: down on
      // a button's label and up on its background is still a click.
      if (p.clickEligible && p.clickC) {
        const Item* hit = RaycastItem(s.position);
        Component* owner = nullptr;
        if (hit && FindHandler<PointerClickHandler>(&hit->graphic->node(), &owner) &&
            owner == p.clickC.get())
          if (auto* c = Live<PointerClickHandler>(p.clickC)) c->OnPointerClick(e);
      }
      if (p.dragging)
        if (auto* d = Live<DragHandler>(p.dragC)) d->OnEndDrag(e);
      presses_.erase(it);
    }
  }
}

void UiSystem::RouteWheel() {
  // Cleared first, so it stays false when no widget takes the wheel.
  wheelUsed_ = false;
  if (raw_.wheel == 0) return;
  const PointerSample* mouse = pointers_.Find(0);
  if (!mouse) return;
  const Item* hit = RaycastItem(mouse->position);
  if (!hit) return;
  Component* owner = nullptr;
  // The search starts at the topmost graphic under the mouse, so a list covered by another widget
  // does not scroll unless it is a parent of it.
  if (auto* h = FindHandler<ScrollHandler>(&hit->graphic->node(), &owner)) {
    PointerEventData e;
    e.position = mouse->position;
    e.scrollDelta = raw_.wheel;
    e.scaleFactor = hit->scale;
    h->OnScroll(e);
    wheelUsed_ = true;
  }
}

void UiSystem::RouteTyping() {
  bool backNow = raw_.KeyHeld("Backspace");
  // A window driver counts each stroke, so quick strokes in consecutive
  // frames (or several in one) are all seen; input set up by hand (tests)
  // has only the held keys, read as one stroke when a key goes down.
  auto strokes = [&](const char* key) {
    int n = raw_.StrokesOf(key);
    if (n == 0 && raw_.KeyHeld(key) && !prevKeys_.count(key)) n = 1;
    return n;
  };
  // Strokes are read even without focus, so that prevKeys_ stays current: a key already held when
  // a field gains focus is not taken for a new stroke.
  int back = strokes("Backspace");
  bool submit = strokes("Return") > 0;
  bool cancel = strokes("Escape") > 0;
  double now = app_.time().unscaledTime();
  // Backspace held repeats after half a second, twenty times a second.
  if (back > 0)
    backspaceRepeatAt_ = now + 0.5;
  else if (backNow && now >= backspaceRepeatAt_) {
    // Pressed at 10.0, the key repeats at 10.5 and then 10.55. At most one repeat comes per frame,
    // and the next is timed from now, so a slow frame is not made up for.
    back = 1;
    backspaceRepeatAt_ = now + 0.05;
  }
  prevKeys_ = raw_.keysHeld;
  keyboardTaken_ = focus_ && focusField_;
  if (!keyboardTaken_) return;
  // The driver's ordered stream carries its strokes; only repeats come on top.
  bool ordered = !raw_.textEdits.empty();
  // The edits already hold these backspaces; passing the count too would delete twice. A repeat
  // has no stroke behind it and is kept.
  if (ordered && back > 0 && raw_.StrokesOf("Backspace") > 0) back = 0;
  focusField_->ApplyTyping(ordered ? raw_.textEdits : raw_.textTyped, back, submit, cancel);
}

void UiSystem::Render() {
  // Widgets may have changed during the frame: lay out again before drawing.
  LayoutAll();
  UiDrawContext ctx(overlay_, fonts());
  ctx.time = app_.time().unscaledTime();
  // Back to front, so later items cover earlier ones. The context is shared, so alpha and clip are
  // set anew for each graphic, and the test guards against one that an earlier Draw disabled.
  for (const Item& item : items_) {
    Graphic* g = item.graphic.get();
    if (!g || !g->isActiveAndEnabled()) continue;
    ctx.alpha = item.alpha;
    ctx.clip = item.clip;
    ctx.clipRect = item.clipRect;
    g->Draw(ctx);
  }
}

}  // namespace isl
