// The renderer: a runtime system that draws every enabled Camera's view of
// the loaded scenes (render-texture cameras first, then the screen cameras
// by depth), the colour-correction pass and the 2D overlay, then presents.
// Without a graphics context (headless) it draws nothing; everything else -
// quality presets, particles, camera maths - behaves the same. Read-back of
// a render texture asks for an offscreen context when there is none.
#pragma once

#include <memory>
#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/render/Environment.hpp"
#include "platform/render/GraphicsContext.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/QualitySettings.hpp"
#include "platform/render/Texture.hpp"
#include "platform/time/Future.hpp"

namespace isl {

class Application;
class Camera;
class MeshRenderer;
class ParticleSystem;
class GlRenderer;

struct RenderStats {
  int frames = 0;     // frames presented so far
  int cameras = 0;    // cameras drawn last frame
  int drawCalls = 0;  // last frame
  int triangles = 0;  // last frame, shadow pass included
  int culled = 0;     // mesh renderers skipped by distance or frustum
  int instanced = 0;  // mesh renderers drawn inside instanced draws
  int particles = 0;  // billboards drawn last frame
};

class Renderer : public RuntimeSystem {
 public:
  explicit Renderer(Application& app);
  ~Renderer() override;

  void Render() override;
  void AfterGUI() override;

  // What draws (components register while enabled and active).
  void Register(Camera& c);
  void Unregister(Camera& c);
  void Register(MeshRenderer& r);
  void Unregister(MeshRenderer& r);
  void Register(ParticleSystem& p);
  void Unregister(ParticleSystem& p);
  void Register(Environment& e);
  void Unregister(Environment& e);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
  /// The scene's Environment, or the defaults.
  const Environment& environment() const;

  // Quality presets 0 to 5 (2 at start). Level changes take effect at once;
  // the costly ones (shadow map size) only when `applyExpensiveChanges`.
  int qualityLevel() const { return qualityLevel_; }
  void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  const QualityPreset& qualityPreset() const { return QualityPresetFor(qualityLevel_); }
  /// Instancing, levels of detail, cull distances and shadow-caster culling
  /// (on by default; content batches static scenery when it is). Off draws
  /// every renderer one by one: the reference the benchmarks compare against.
  bool optimizedDrawing() const { return optimizedDrawing_; }
  void SetOptimizedDrawing(bool on) { optimizedDrawing_ = on; }
  /// Shadow map size in use (changes only with an expensive apply).
  int shadowMapResolution() const { return shadowResolution_; }

  // Graphics.
  /// Takes the context to draw with; false (logged) if GL 3.3 cannot start on it.
  bool AttachContext(std::unique_ptr<GraphicsContext> context);
  bool hasGraphics() const { return gl_ != nullptr; }
  /// Makes an offscreen context if there is none (for read-back while headless).
  bool EnsureGraphics();
  /// The pixels a camera drawing into `renderTarget` sees now (those cameras
  /// draw again first), into `into` (resized to match; rows bottom to top).
  /// A headless run without a context fails here rather than making one.
  Status ReadPixels(const Texture& renderTarget, Texture& into);
  /// The last composed screen frame (scene, colour correction, overlay) as RGB.
  Status ReadScreen(PixelImage& out);
  const RenderStats& stats() const { return stats_; }

 private:
  /// `everyCamera`: also those drawn less often (a read-back wants them now).
  void DrawCamerasInto(const Texture* target, bool everyCamera = false);
  std::vector<Camera*> SortedCameras(const Texture* target) const;

  Application& app_;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<Environment*> environments_;
  Environment defaults_;
  int qualityLevel_ = 2;
  bool optimizedDrawing_ = true;
  int shadowResolution_;
  std::unique_ptr<GraphicsContext> context_;
  std::unique_ptr<GlRenderer> gl_;
  bool graphicsFailed_ = false;
  RenderStats stats_;
};

}  // namespace isl
