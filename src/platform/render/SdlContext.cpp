#include "platform/render/SdlContext.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <mutex>

namespace isl {

namespace {
std::mutex g_videoMu;
std::weak_ptr<SdlVideo> g_video;
}  // namespace

std::shared_ptr<SdlVideo> SdlVideo::Acquire(bool offscreen, Status& error) {
  std::lock_guard l(g_videoMu);
  if (auto v = g_video.lock()) return v;
  // SDL reads the hint at start-up; a headless run never touches the display.
  if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // Keep the desktop compositor running and touches apart from the mouse.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = Status::Fail(std::string("SDL video: ") + SDL_GetError());
    return nullptr;
  }
  // Holds the GL library for the process: SDL would unload it with the last
  // GL window, and the driver does not come back cleanly after that.
  SDL_GL_LoadLibrary(nullptr);
  std::shared_ptr<SdlVideo> v(new SdlVideo());
  const char* driver = SDL_GetCurrentVideoDriver();
  v->offscreen_ = driver && std::string(driver) == "offscreen";
  g_video = v;
  // SDL's video state belongs to the process: once up it stays up, so later
  // contexts start fast and the driver is loaded once.
  static std::shared_ptr<SdlVideo> keep;
  keep = v;
  return v;
}

SdlVideo::~SdlVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DisplayAvailable() {
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  if (forced && std::string(forced) == "offscreen") return false;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

std::unique_ptr<SdlGlContext> SdlGlContext::Create(const std::string& title, int width, int height,
                                                   bool visible, bool offscreenDriver,
                                                   Status& error) {
  std::unique_ptr<SdlGlContext> c(new SdlGlContext());
  c->video_ = SdlVideo::Acquire(offscreenDriver, error);
  if (!c->video_) return nullptr;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= visible ? (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN) : SDL_WINDOW_HIDDEN;
  c->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, flags);
  if (!c->window_) {
    error = Status::Fail(std::string("cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  c->gl_ = SDL_GL_CreateContext(c->window_);
  if (!c->gl_) {
    error =
        Status::Fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    return nullptr;
  }
  c->visible_ = visible;
  c->offscreenW_ = width;
  c->offscreenH_ = height;
  SDL_GL_MakeCurrent(c->window_, c->gl_);
  SDL_GL_SetSwapInterval(0);  // vsync off: the frame-rate request paces frames
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  c->description_ = std::string("OpenGL ") + (version ? version : "?") + " on " +
                    (renderer ? renderer : "?") + " (" + SDL_GetCurrentVideoDriver() +
                    (visible ? ", window)" : ", offscreen)");
  return c;
}

SdlGlContext::~SdlGlContext() {
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlGlContext::MakeCurrent() {
  if (SDL_GL_GetCurrentContext() == gl_) return true;
  return SDL_GL_MakeCurrent(window_, gl_) == 0;
}

void SdlGlContext::Present() {
  if (visible_) SDL_GL_SwapWindow(window_);
}

void SdlGlContext::DrawableSize(int& w, int& h) const {
  if (!visible_) {
    // A hidden surface keeps the size it was asked for.
    w = offscreenW_;
    h = offscreenH_;
    return;
  }
  SDL_GL_GetDrawableSize(window_, &w, &h);
}

void SdlGlContext::WindowSize(int& w, int& h) const {
  SDL_GetWindowSize(window_, &w, &h);
}

std::unique_ptr<GraphicsContext> CreateOffscreenContext(int width, int height, bool headless,
                                                        Status& error) {
  bool useOffscreenDriver = headless || !DisplayAvailable();
  return SdlGlContext::Create("islandfall", width, height, false, useOffscreenDriver, error);
}

}  // namespace isl

// SDL's video subsystem lives as long as the process (see SdlVideo::Acquire);
// its state is not a leak, so leak-checked builds are told so.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libSDL2-2.0.so\n";
}
