/*
 * Runs the application's frame loop on an SDL window, or on a hidden surface when no window is
 * wanted or possible. With a window, each turn gathers SDL events into RawInput, steps the
 * application by the measured time, applies its cursor requests and then waits out the rest of the
 * frame period. Without one, input and pacing are skipped. When a screenshot path is given, the
 * loop steps by a fixed time and the last frame is written as a PNG at the end.
 */
#include "platform/render/WindowDriver.hpp"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <thread>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SdlContext.hpp"

namespace isl {

namespace {

const char* KeyName(SDL_Scancode sc) {
  // Scancodes, so the movement keys sit in the same place on every layout.
  static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                  "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  // Follows SDL's scancode order, where 0 comes after 9: SDL_SCANCODE_0 - SDL_SCANCODE_1 is 9,
  // which picks "0".
  static const char* digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  static const char* fkeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                "F7", "F8", "F9", "F10", "F11", "F12"};
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return letters[sc - SDL_SCANCODE_A];
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return digits[sc - SDL_SCANCODE_1];
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return fkeys[sc - SDL_SCANCODE_F1];
  switch (sc) {
    case SDL_SCANCODE_SPACE:
      return "Space";
    case SDL_SCANCODE_LSHIFT:
      return "LeftShift";
    case SDL_SCANCODE_RSHIFT:
      return "RightShift";
    case SDL_SCANCODE_LCTRL:
      return "LeftCtrl";
    case SDL_SCANCODE_RCTRL:
      return "RightCtrl";
    case SDL_SCANCODE_TAB:
      return "Tab";
    case SDL_SCANCODE_ESCAPE:
      return "Escape";
    case SDL_SCANCODE_RETURN:
      return "Return";
    case SDL_SCANCODE_KP_ENTER:
      return "Return";
    case SDL_SCANCODE_BACKSPACE:
      return "Backspace";
    case SDL_SCANCODE_UP:
      return "Up";
    case SDL_SCANCODE_DOWN:
      return "Down";
    case SDL_SCANCODE_LEFT:
      return "Left";
    case SDL_SCANCODE_RIGHT:
      return "Right";
    default:
      // Keys without a name here give null, and callers must test for it before touching keysHeld.
      return nullptr;
  }
}

// Turns SDL events into RawInput state; positions in drawable pixels, origin bottom left.
class EventPump {
 public:
  EventPump(Application& app, SdlGlContext& ctx) : app_(app), ctx_(ctx) {}

  // Returns false when the window asked to close.
  void Gather() {
    // The order matters: fingers lifted in the previous gather are dropped before new events are
    // polled, so a lift is seen with down false for one whole step. The pointer list is then
    // rebuilt from the kept state, mouse first, so a still finger or mouse is reported even in a
    // frame without events.
    RawInput& raw = app_.System<RawInput>();
    raw.BeginGather();
    // Released fingers were reported up for one frame; now they go.
    for (auto it = touches_.begin(); it != touches_.end();)
      it = it->second.down ? std::next(it) : touches_.erase(it);
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(raw, e);
    raw.pointers.clear();
    if (hasMouse_) raw.pointers.push_back(mouse_);
    for (auto& [fid, p] : touches_) raw.pointers.push_back(p);
  }

  // Applies the game's cursor requests.
  void ApplyCursor() {
    // SDL is called only when a request differs from the last one applied. The starting values,
    // unlocked and visible, match SDL's own defaults, so an untouched cursor costs no call.
    RawInput& raw = app_.System<RawInput>();
    if (raw.cursorLocked != locked_) {
      locked_ = raw.cursorLocked;
      SDL_SetRelativeMouseMode(locked_ ? SDL_TRUE : SDL_FALSE);
    }
    if (raw.cursorVisible != visible_) {
      visible_ = raw.cursorVisible;
      SDL_ShowCursor(visible_ ? SDL_ENABLE : SDL_DISABLE);
    }
  }

 private:
  float Scale() const {
    // Drawable pixels per window unit: a 1280 wide window with a 2560 wide drawable gives 2. A
    // zero width falls back to 1 rather than dividing by it.
    int ww = 0, wh = 0, dw = 0, dh = 0;
    ctx_.WindowSize(ww, wh);
    ctx_.DrawableSize(dw, dh);
    return ww > 0 ? static_cast<float>(dw) / ww : 1.0f;
  }
  Vec2 FromWindow(int x, int y) const {
    int dw = 0, dh = 0;
    ctx_.DrawableSize(dw, dh);
    float s = Scale();
    // SDL counts y down from the top, so it is scaled and then flipped: y = 100 at scale 2 in a
    // drawable 1440 high becomes 1240.
    return {x * s, dh - y * s};
  }
  int FreeTouchId() const {
    // Finds the smallest positive id not in use, so ids stay small and are reused once a finger is
    // erased: with 1 and 3 taken it returns 2.
    for (int id = 1;; ++id) {
      bool used = false;
      for (auto& [fid, p] : touches_) used |= p.id == id;
      if (!used) return id;
    }
  }

  void Handle(RawInput& raw, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        app_.Quit();
        break;
      case SDL_KEYDOWN:
        // Holding a key makes SDL repeat the key-down event; without the repeat test a held F11
        // would keep flipping the window.
        if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) ToggleFullscreen();
        if (const char* k = KeyName(e.key.keysym.scancode)) raw.keysHeld.insert(k);
        break;
      case SDL_KEYUP:
        if (const char* k = KeyName(e.key.keysym.scancode)) raw.keysHeld.erase(k);
        break;
      case SDL_TEXTINPUT:
        raw.textTyped += e.text.text;
        break;
      case SDL_MOUSEMOTION:
        // Mouse events that SDL makes up from touches are dropped, since the finger cases already
        // report that contact.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        hasMouse_ = true;
        mouse_.position = FromWindow(e.motion.x, e.motion.y);
        // Deltas add up because several motions can arrive in one gather. Only y changes sign, as
        // up is positive here.
        raw.mouseDelta +=
            Vec2{static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)} * Scale();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        hasMouse_ = true;
        mouse_.position = FromWindow(e.button.x, e.button.y);
        if (e.button.button == SDL_BUTTON_LEFT) mouse_.down = down;
        if (e.button.button == SDL_BUTTON_RIGHT) raw.mouseRight = down;
        break;
      }
      case SDL_MOUSEWHEEL:
        raw.wheel += e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int dw = 0, dh = 0;
        ctx_.DrawableSize(dw, dh);
        auto it = touches_.find(e.tfinger.fingerId);
        if (it == touches_.end()) {
          // An up event for a finger that is not tracked must not create a pointer; a down or a
          // motion does.
          if (e.type == SDL_FINGERUP) break;
          RawPointer p;
          p.id = FreeTouchId();
          p.isTouch = true;
          it = touches_.emplace(e.tfinger.fingerId, p).first;
        }
        // SDL gives finger positions as fractions of the window, so they scale by the drawable
        // size and not by Scale(): y = 0.25 at height 1080 becomes 810 from the bottom.
        it->second.position = {e.tfinger.x * dw, (1 - e.tfinger.y) * dh};
        it->second.down = e.type != SDL_FINGERUP;
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) raw.keysHeld.clear();
        // The mouse pointer goes away when it leaves the window, unless the left button is held,
        // so a drag past the edge keeps its pointer.
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) hasMouse_ = mouse_.down;
        break;
      default:
        break;
    }
  }

  void ToggleFullscreen() {
    SDL_Window* w = ctx_.window();
    bool full = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  Application& app_;
  SdlGlContext& ctx_;
  RawPointer mouse_;
  bool hasMouse_ = false;
  std::map<SDL_FingerID, RawPointer> touches_;
  bool locked_ = false, visible_ = true;
};

}  // namespace

bool CanOpenWindow() {
  return DisplayAvailable();
}

Status RunWithGraphics(Application& app, const DriverOptions& o) {
  Status st;
  bool window = !o.offscreen && CanOpenWindow();
  auto ctx = SdlGlContext::Create(o.title, o.width, o.height, window, !window, st);
  if (!ctx) return st;
  // Taken before the move below empties ctx; the pump uses the context through it while the
  // renderer holds ownership.
  SdlGlContext* raw = ctx.get();
  Renderer& renderer = app.System<Renderer>();
  if (!renderer.AttachContext(std::move(ctx))) return Status::Fail("the renderer could not start");
  app.set_drawing(true);
  EventPump pump(app, *raw);
  bool fixed = !o.screenshot.empty();
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  long n = 0;
  // A negative frame count runs until the application quits; zero runs no frame.
  while ((o.frames < 0 || n < o.frames) && !app.quitRequested()) {
    if (window) pump.Gather();
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - last) / freq);
    // Marks the start of this frame, so the wait at the end counts the time spent in Step as part
    // of the period.
    last = now;
    // A long stall (a dragged window, a breakpoint) counts as one slow frame.
    dt = fixed ? app.config().fixedFrameTime : std::clamp(dt, 1e-4f, 0.25f);
    app.Step(dt);
    ++n;
    if (window) pump.ApplyCursor();
    int fps = app.targetFrameRate();
    if (window && !fixed && fps > 0) {
      // Sleeps for most of the remaining time, then yields in a loop, because SDL_Delay may
      // oversleep. At 60 fps the period is about 16.7 ms; if 5 ms are used, 11.7 are left, so it
      // sleeps 10 ms and yields through the rest.
      double period = 1.0 / fps;
      while (static_cast<double>(SDL_GetPerformanceCounter() - last) / freq < period) {
        double left = period - static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
        if (left > 0.002)
          SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
        else
          std::this_thread::yield();
      }
    }
  }
  app.set_drawing(false);
  if (!o.screenshot.empty()) {
    Image img;
    Status rs = renderer.ReadScreen(img);
    if (!rs.ok) return rs;
    auto png = EncodePNG(img);
    if (png.empty()) return Status::Fail("cannot encode the screenshot");
    Status ws = WriteFileBytes(o.screenshot, png);
    if (!ws.ok) return ws;
    Log::Message("screenshot saved to " + o.screenshot);
  }
  return Status::Ok();
}

}  // namespace isl
