/*
 * Tracks the enabled cameras, meshes, particle systems and environments, and drives the graphics
 * context through each frame. Render draws texture cameras and then screen cameras; AfterGUI lays
 * the 2D overlay on top, presents and advances the frame count, so it has to follow Render.
 * Read-backs use the same camera pass and can create an offscreen context on demand. The frame
 * count also decides when a camera with a reduced draw rate is due.
 */
#include "platform/render/Renderer.hpp"

#include <algorithm>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ColorCorrectionCurves.hpp"
#include "platform/render/GlRenderer.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

namespace {
template <class T>
void AddUnique(std::vector<T*>& v, T* p) {
  // Registering the same object twice keeps one entry, so it is not drawn twice and a single
  // Remove is enough.
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void Remove(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

void Environment::OnEnable() {
  app().System<Renderer>().Register(*this);
}
void Environment::OnDisable() {
  app().System<Renderer>().Unregister(*this);
}

Renderer::Renderer(Application& app)
    : app_(app), shadowResolution_(QualityPresetFor(2).shadowResolution) {}

Renderer::~Renderer() {
  // GL objects go while their context is still current.
  if (gl_ && context_) context_->MakeCurrent();
  gl_.reset();
  context_.reset();
}

void Renderer::Register(Camera& c) {
  AddUnique(cameras_, &c);
}
void Renderer::Unregister(Camera& c) {
  Remove(cameras_, &c);
}
void Renderer::Register(MeshRenderer& r) {
  AddUnique(meshRenderers_, &r);
}
void Renderer::Unregister(MeshRenderer& r) {
  Remove(meshRenderers_, &r);
}
void Renderer::Register(ParticleSystem& p) {
  AddUnique(particleSystems_, &p);
}
void Renderer::Unregister(ParticleSystem& p) {
  Remove(particleSystems_, &p);
}
void Renderer::Register(Environment& e) {
  AddUnique(environments_, &e);
}
void Renderer::Unregister(Environment& e) {
  Remove(environments_, &e);
}

const Environment& Renderer::environment() const {
  // The active scene's environment wins over one that survived a load.
  for (Environment* e : environments_)
    if (&e->node().scene() == &app_.activeScene()) return *e;
  // With none in the active scene, the earliest registered environment applies, and the built-in
  // defaults if there is none at all.
  return environments_.empty() ? defaults_ : *environments_.front();
}

void Renderer::SetQualityLevel(int level, bool applyExpensiveChanges) {
  int clamped = Clamp(level, 0, kQualityLevelCount - 1);
  if (clamped != level)
    Log::Warning("quality level " + std::to_string(level) + " is out of range; using " +
                 std::to_string(clamped));
  qualityLevel_ = clamped;
  // The shadow map size is held apart from the level, so without applyExpensiveChanges a switch
  // from level 2 to 5 takes on the new preset but keeps the 1024 map instead of 4096.
  if (applyExpensiveChanges) shadowResolution_ = qualityPreset().shadowResolution;
}

// Either both context_ and gl_ are set on return or neither is. Render and AfterGUI rely on this
// when they test only gl_ before using context_. The context must be current before
// GlRenderer::Create runs.
bool Renderer::AttachContext(std::unique_ptr<GraphicsContext> context) {
  gl_.reset();
  context_ = std::move(context);
  if (!context_ || !context_->MakeCurrent()) {
    Log::Error("renderer: no usable graphics context");
    context_.reset();
    return false;
  }
  std::string error;
  gl_ = GlRenderer::Create(error);
  if (!gl_) {
    Log::Error("renderer: cannot start OpenGL 3.3: " + error);
    context_.reset();
    return false;
  }
  Log::Message("renderer: " + context_->description());
  int w = 0, h = 0;
  context_->DrawableSize(w, h);
  if (w > 0 && h > 0) app_.System<Overlay2D>().SetScreenSize(w, h);
  return true;
}

// Creates an offscreen context at the overlay's size on first need. A failure is remembered and
// not retried here, but a context attached later still counts, because gl_ is tested first.
bool Renderer::EnsureGraphics() {
  if (gl_) return true;
  if (graphicsFailed_) return false;
  Status st;
  auto& ov = app_.System<Overlay2D>();
  auto ctx =
      CreateOffscreenContext(ov.screenWidth(), ov.screenHeight(), app_.config().headless, st);
  if (!ctx || !AttachContext(std::move(ctx))) {
    Log::Error("renderer: no offscreen graphics context: " + st.message);
    graphicsFailed_ = true;  // one clear line, not one per request
    return false;
  }
  return true;
}

std::vector<Camera*> Renderer::SortedCameras(const Texture* target) const {
  std::vector<Camera*> out;
  for (Camera* c : cameras_)
    if (c->targetTexture.get() == target) out.push_back(c);
  // Lower depth draws first, so higher depth ends up on top; the stable sort leaves cameras of
  // equal depth in registration order. A null target selects the screen cameras.
  std::stable_sort(out.begin(), out.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

void Renderer::DrawCamerasInto(const Texture* target, bool everyCamera) {
  for (Camera* c : SortedCameras(target)) {
    // A camera drawn less often keeps its last picture, unless it has none
    // (or an old one) yet.
    int since = stats_.frames - c->lastDrawnFrame;
    // With drawEvery 3 and a last draw at frame 10, frames 11 and 12 are skipped and 13 draws.
    // Screen cameras are not skipped, since their target is null.
    if (!everyCamera && optimizedDrawing_ && target && c->lastDrawnFrame >= 0 && since >= 0 &&
        since < c->drawEvery)
      continue;
    gl_->DrawCamera(*this, *c, shadowResolution_, stats_);
    c->lastDrawnFrame = stats_.frames;
    ++stats_.cameras;
  }
}

void Renderer::Render() {
  if (!gl_ || !context_->MakeCurrent()) return;
  int w = 0, h = 0;
  context_->DrawableSize(w, h);
  auto& overlay = app_.System<Overlay2D>();
  if (w > 0 && h > 0) overlay.SetScreenSize(w, h);
  // The frame count outlives the reset of the other statistics, because DrawCamerasInto measures
  // each camera's lastDrawnFrame against it.
  int frames = stats_.frames;
  stats_ = {};
  stats_.frames = frames;
  gl_->BeginFrame(overlay.screenWidth(), overlay.screenHeight(),
                  static_cast<float>(app_.time().time()));
  // Render textures first, so the screen (and the UI showing them) sees this frame's image.
  std::vector<const Texture*> targets;
  // Each texture is listed once even if several cameras share it, as DrawCamerasInto draws all the
  // cameras of a target in one go.
  for (Camera* c : cameras_)
    if (c->targetTexture &&
        std::find(targets.begin(), targets.end(), c->targetTexture.get()) == targets.end())
      targets.push_back(c->targetTexture.get());
  for (const Texture* t : targets) DrawCamerasInto(t);
  gl_->BeginScreen();
  DrawCamerasInto(nullptr);
  Camera* main = Camera::main(app_);
  gl_->FinishScreen(main ? main->node().GetComponent<ColorCorrectionCurves>() : nullptr,
                    optimizedDrawing_);
}

void Renderer::AfterGUI() {
  if (!gl_ || !context_->MakeCurrent()) return;
  gl_->DrawOverlay(app_.System<Overlay2D>().quads());
  int w = 0, h = 0;
  context_->DrawableSize(w, h);
  gl_->PresentTo(w, h);
  context_->Present();
  // Counted after presenting, so everything drawn between two presents carries the same frame
  // number.
  ++stats_.frames;
}

Status Renderer::ReadPixels(const Texture& renderTarget, Texture& into) {
  if (!renderTarget.isRenderTarget()) {
    // A CPU texture already holds its pixels.
    into.Resize(renderTarget.width(), renderTarget.height());
    into.pixels() = renderTarget.pixels();
    into.MarkChanged();
    return Status::Ok();
  }
  // A headless run draws nothing: it makes no graphics context for a read-back
  // unless one was asked for (a screenshot, EnsureGraphics).
  if (!gl_ && app_.config().headless)
    return Status::Fail("a headless run draws nothing (no graphics context)");
  if (!EnsureGraphics()) return Status::Fail("no graphics context for read-back");
  if (!context_->MakeCurrent()) return Status::Fail("graphics context lost");
  auto& overlay = app_.System<Overlay2D>();
  gl_->BeginFrame(overlay.screenWidth(), overlay.screenHeight(),
                  static_cast<float>(app_.time().time()));
  // Passing true ignores drawEvery, so the pixels read back show the scene as it is now and not a
  // kept picture.
  DrawCamerasInto(&renderTarget, true);
  std::vector<uint8_t> rgba;
  if (!gl_->ReadTarget(renderTarget, rgba)) return Status::Fail("render texture read-back failed");
  // The destination is resized only after a successful read, so a failed one leaves its old
  // contents in place.
  into.Resize(renderTarget.width(), renderTarget.height());
  into.pixels() = std::move(rgba);
  into.MarkChanged();
  return Status::Ok();
}

// Unlike ReadPixels this creates no context: the screen image exists only once a frame has been
// drawn.
Status Renderer::ReadScreen(PixelImage& out) {
  if (!gl_ || !context_->MakeCurrent()) return Status::Fail("nothing has been drawn");
  if (!gl_->ReadScreen(out)) return Status::Fail("no screen frame to read");
  return Status::Ok();
}

}  // namespace isl
