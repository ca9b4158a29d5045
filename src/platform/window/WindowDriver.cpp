/*
 * Runs the application's frame loop on an SDL window or an offscreen context. A windowed frame has
 * a fixed order: gather events, measure the time step, step the application, apply its cursor
 * requests, then wait out the frame. Events reach RawInput through WindowInput before the step
 * reads them, and a cursor request made during the step takes effect before the next gathering.
 * Offscreen runs skip both the event pump and the pacing. Once the loop ends, the last frame can
 * be read back and written as a PNG.
 */
#include "platform/window/WindowDriver.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SdlContext.hpp"
#include "platform/window/WindowInput.hpp"

namespace isl {

namespace {

// Returns nullptr for a key that has no name here, and Handle then drops the event. The range
// lookups rely on SDL numbering each of these scancode runs consecutively.
const char* KeyName(SDL_Scancode sc) {
  // Scancodes, so the movement keys sit in the same place on every layout.
  static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                  "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  // SDL puts 0 after 9, so the table ends in "0": SDL_SCANCODE_0 - SDL_SCANCODE_1 is 9, the last
  // entry.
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
    // Shares Return's name, so nothing reading RawInput can tell the two Enter keys apart.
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
      return nullptr;
  }
}

// Feeds SDL's events to WindowInput and applies the game's cursor requests.
class EventPump {
 public:
  // Keeps references only, so the application and the context must outlive the pump.
  EventPump(Application& app, SdlGlContext& ctx) : app_(app), ctx_(ctx) {}

  // The sizes are read again each frame, before any event, because Apply scales positions by them
  // and the window may have been resized. Begin has to come before the events and End after the
  // last one, since End copies out the pointers as the events left them.
  void Gather() {
    RawInput& raw = app_.System<RawInput>();
    int ww = 0, wh = 0, dw = 0, dh = 0;
    ctx_.WindowSize(ww, wh);
    ctx_.DrawableSize(dw, dh);
    input_.SetSizes(ww, wh, dw, dh);
    input_.Begin(raw);
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(raw, e);
    input_.End(raw);
  }

  void ApplyCursor() {
    RawInput& raw = app_.System<RawInput>();
    // SDL is called only when a request differs from what was last applied. The starting values,
    // unlocked and visible, match SDL's own starting state, so a game that asks for nothing causes
    // no call.
    if (raw.cursorLocked != locked_) {
      locked_ = raw.cursorLocked;
      // Warping keeps the system pointer in the window's middle, so a captured
      // mouse keeps turning the view however far it moves; servers that give
      // no raw motion would otherwise stop it at the screen's edge.
      SDL_SetHintWithPriority(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1", SDL_HINT_DEFAULT);
      SDL_SetRelativeMouseMode(locked_ ? SDL_TRUE : SDL_FALSE);
    }
    if (raw.cursorVisible != visible_) {
      visible_ = raw.cursorVisible;
      SDL_ShowCursor(visible_ ? SDL_ENABLE : SDL_DISABLE);
    }
  }

 private:
  // Cases that break go on to Apply; cases that return yield no input.
  void Handle(RawInput& raw, const SDL_Event& e) {
    using K = WindowEvent::Kind;
    WindowEvent w;
    switch (e.type) {
      case SDL_QUIT:
        app_.Quit();
        return;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Repeats are left out, or holding F11 would flip the window back and forth. The key still
        // goes on to the game as "F11".
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat)
          ToggleFullscreen();
        const char* k = KeyName(e.key.keysym.scancode);
        if (!k) return;
        w.kind = e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
        w.key = k;
        break;
      }
      // Text comes apart from key strokes because SDL has already applied the layout and input
      // method; one press of a letter can give both a KeyDown and a Text.
      case SDL_TEXTINPUT:
        w.kind = K::Text;
        w.key = e.text.text;
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // fingers come as touches
        w.kind = K::MouseMove;
        w.x = static_cast<float>(e.motion.x);
        w.y = static_cast<float>(e.motion.y);
        // Motion is passed along with the position because a captured mouse goes on reporting
        // movement when its position can go no further.
        w.dx = static_cast<float>(e.motion.xrel);
        w.dy = static_cast<float>(e.motion.yrel);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        w.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
        w.x = static_cast<float>(e.button.x);
        w.y = static_cast<float>(e.button.y);
        // Every button but left and right becomes 2, side buttons included; Apply takes only the
        // position from those.
        w.button = e.button.button == SDL_BUTTON_LEFT    ? 1
                   : e.button.button == SDL_BUTTON_RIGHT ? 3
                                                         : 2;
        break;
      case SDL_MOUSEWHEEL:
        w.kind = K::Wheel;
        // The precise value keeps the fractions of smooth scrolling; whole notches serve when it
        // is zero.
        w.dy = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        w.kind = e.type == SDL_FINGERDOWN ? K::FingerDown
                 : e.type == SDL_FINGERUP ? K::FingerUp
                                          : K::FingerMove;
        w.x = e.tfinger.x;
        w.y = e.tfinger.y;
        w.finger = static_cast<int64_t>(e.tfinger.fingerId);
        break;
      case SDL_WINDOWEVENT:
        // Other window events must return: w starts as a MouseMove to 0,0, and Apply would move
        // the pointer there.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          w.kind = K::FocusLost;
        else if (e.window.event == SDL_WINDOWEVENT_LEAVE)
          w.kind = K::MouseLeft;
        else
          return;
        break;
      default:
        return;
    }
    input_.Apply(raw, w);
  }

  // Asks the window for its state instead of keeping a flag. The changed size reaches the input
  // mapping at the next Gather.
  void ToggleFullscreen() {
    SDL_Window* w = ctx_.window();
    bool full = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  Application& app_;
  SdlGlContext& ctx_;
  WindowInput input_;
  bool locked_ = false, visible_ = true;
};

}  // namespace

bool CanOpenWindow() {
  return DisplayAvailable();
}

Status RunWithGraphics(Application& app, const DriverOptions& o) {
  Status st;
  // Without a display the run falls back to offscreen, even if a window was wanted.
  bool window = !o.offscreen && CanOpenWindow();
  auto ctx = SdlGlContext::Create(o.title, o.width, o.height, window, !window, st);
  if (!ctx) return st;
  // Taken before the move below: the renderer owns the context from then on, and the pump still
  // needs to reach it.
  SdlGlContext* raw = ctx.get();
  Renderer& renderer = app.System<Renderer>();
  if (!renderer.AttachContext(std::move(ctx))) return Status::Fail("the renderer could not start");
  app.set_drawing(true);
  EventPump pump(app, *raw);
  // A fixed run takes its step from the configuration, so its simulation does not depend on how
  // fast the machine is.
  bool fixed = !o.screenshot.empty() || o.fixedStep;
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  long n = 0;
  // A frame count of 0 steps nothing; a negative one leaves only the quit request to end the loop.
  while ((o.frames < 0 || n < o.frames) && !app.quitRequested()) {
    if (window) pump.Gather();
    Uint64 now = SDL_GetPerformanceCounter();
    // Measured steps are kept within 0.0001 to 0.25 s: a 2 s stall advances the game by 0.25 s,
    // and dt is never zero.
    float dt = static_cast<float>(static_cast<double>(now - last) / freq);
    last = now;
    // A long stall (a dragged window, a breakpoint) counts as one slow frame.
    dt = fixed ? app.config().fixedFrameTime : std::clamp(dt, 1e-4f, 0.25f);
    app.Step(dt);
    ++n;
    if (window) pump.ApplyCursor();
    int fps = app.targetFrameRate();
    // A fixed-step run in a window is paced to its frame time so a person can play it.
    bool paced = window && (o.fixedStep || (!fixed && fps > 0));
    // The wait is counted from `last`, taken before the step, so the step's own time is part of
    // the period. At 60 fps with a 5 ms step about 11.7 ms are left: sleep 10.7, then yield
    // through the last one. Dividing by fps is sound because a run without fixedStep is paced only
    // when fps is above 0.
    if (paced) {
      // Sleep most of what is left of the frame, then yield for the last moment.
      double period = o.fixedStep ? app.config().fixedFrameTime : 1.0 / fps;
      for (;;) {
        double left = period - static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
        if (left <= 0) break;
        // A sleep can overrun, so it aims to wake 1 ms early.
        if (left > 0.0015)
          std::this_thread::sleep_for(std::chrono::duration<double>(left - 0.001));
        else
          std::this_thread::yield();
      }
    }
  }
  app.set_drawing(false);
  if (!o.screenshot.empty()) {
    PixelImage img;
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
