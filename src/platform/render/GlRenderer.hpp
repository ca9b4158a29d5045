// The OpenGL side of the renderer: programs, GPU copies of meshes and
// textures (keyed by id and version, dropped when the owner is gone), render
// targets, and the passes. Only Renderer uses it; GL stays in this folder.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/Mat4.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/Texture.hpp"

namespace isl {

class Renderer;
class Camera;
class ColorCorrectionCurves;
class MeshRenderer;
struct Material;
struct RenderStats;

/// One renderer as a camera draws it: the mesh at its level of detail and
/// the world transform.
struct DrawItem {
  MeshRenderer* renderer;
  const Mesh* mesh;
  const MeshPtr* meshPtr;
  Mat4 model;
  float distance;            // from the camera (depth along the view when orthographic)
  bool uniformScale;         // instanced draws need it: their normals use the model matrix
  bool inShadowMap = false;  // its bounds meet the sun's shadow map: it may be shadowed
};

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  /// `defines` (for instance "#define INSTANCED\n") goes after the version line of both stages.
  bool Build(const char* vertex, const char* fragment, std::string& error,
             const char* defines = nullptr);
  void Use() const { glUseProgram(id_); }
  GLint Loc(const char* name);
  void Set(const char* name, int v) { glUniform1i(Loc(name), v); }
  void Set(const char* name, float v) { glUniform1f(Loc(name), v); }
  void Set(const char* name, Vec3 v) { glUniform3f(Loc(name), v.x, v.y, v.z); }
  void Set(const char* name, const Mat4& m) { glUniformMatrix4fv(Loc(name), 1, GL_FALSE, m.m); }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

/// A framebuffer with a colour texture and (optionally) a depth buffer.
struct GlTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  GlTarget() = default;
  GlTarget(const GlTarget&) = delete;
  GlTarget& operator=(const GlTarget&) = delete;
  ~GlTarget();
  bool Resize(int w, int h, bool withDepth);
  /// Trades GL objects with `o` (each still owns what it holds).
  void Swap(GlTarget& o) {
    std::swap(fbo, o.fbo);
    std::swap(color, o.color);
    std::swap(depth, o.depth);
    std::swap(width, o.width);
    std::swap(height, o.height);
  }
};

class GlRenderer {
 public:
  static std::unique_ptr<GlRenderer> Create(std::string& error);
  ~GlRenderer();

  void BeginFrame(int screenWidth, int screenHeight, float time);
  /// Draws one camera into its render texture or the screen's scene image.
  void DrawCamera(Renderer& r, Camera& cam, int shadowResolution, RenderStats& stats);
  void BeginScreen();
  /// Scene image to the final image, through the curves when given and
  /// enabled; without them a plain copy when `copyWhenPlain`.
  void FinishScreen(const ColorCorrectionCurves* curves, bool copyWhenPlain);
  void DrawOverlay(const std::vector<OverlayQuad>& quads);
  /// Copies the final image to the default framebuffer (`width` x `height`).
  void PresentTo(int width, int height);
  bool ReadTarget(const Texture& renderTarget, std::vector<uint8_t>& rgba);
  bool ReadScreen(PixelImage& out);

 private:
  GlRenderer() = default;
  bool Init(std::string& error);
  struct GpuMesh {
    GLuint vao = 0, vbo = 0;
    uint32_t version = 0;
    int vertexCount = 0;
    bool opaqueCorners = true;  // no corner colour is see-through
    std::weak_ptr<Mesh> owner;
  };
  struct GpuTexture {
    GLuint tex = 0;
    uint32_t version = 0;
    std::weak_ptr<Texture> owner;
  };
  struct RenderTexture {
    std::unique_ptr<GlTarget> target;
    const Texture* texture = nullptr;
    /// Set once the texture is seen as shared: its picture then lives as long
    /// as the texture does, drawn every frame or once.
    std::weak_ptr<const Texture> owner;
    int lastFrame = -1;
  };
  struct CameraPass;
  void SetUpShadowView(CameraPass& p);
  void Gather(Renderer& r, CameraPass& p, RenderStats& stats);
  void ShadowPass(CameraPass& p, RenderStats& stats);
  void Clear(CameraPass& p);
  void SkyPass(CameraPass& p, RenderStats& stats);
  void SetLitUniforms(CameraPass& p);
  void OpaquePass(CameraPass& p, RenderStats& stats);
  void SeaPass(CameraPass& p, RenderStats& stats);
  void TransparentPass(CameraPass& p, RenderStats& stats);
  void ParticlePass(Renderer& r, CameraPass& p, RenderStats& stats);
  template <class DrawOne, class DrawMany>
  void DrawRuns(std::vector<DrawItem>& items, bool instancing, DrawOne&& one, DrawMany&& many);
  void UploadInstances(const std::vector<DrawItem>& items, size_t from, size_t to);
  void SetMaterial(GlProgram& prog, const Material& m);
  /// The program that shades `m` on `mesh`: the light way's per-face program
  /// where it serves (with a shadow lookup only when `mayBeShadowed`), else the full one.
  GlProgram& LitProgram(const CameraPass& p, const Material& m, const GpuMesh& mesh,
                        bool mayBeShadowed, bool instanced);
  void DrawLit(const CameraPass& p, const DrawItem& it, RenderStats& stats);
  GpuMesh* Upload(const MeshPtr& mesh);
  GLuint TextureFor(const TexturePtr& tex);
  GlTarget* TargetFor(const Texture& tex);
  GlTarget* TargetFor(const TexturePtr& tex);
  void EnsureShadowMap(int resolution);
  void CollectGarbage();

  GlProgram lit_, litInstanced_;
  GlProgram seaLit_[3];         // the light way's sea, by shadow mode
  GlProgram fastLit_[2][3][2];  // [one side, two][no shadow, one tap, 3x3][plain, instanced]
  GlProgram depth_, depthInstanced_, sky_, fastSky_, particle_, post_, overlay_;
  GLuint instanceVbo_ = 0;           // model matrices of one instanced draw
  std::vector<float> instanceData_;  // reused each draw
  std::vector<float> particleData_;  // reused each pass
  GLuint emptyVao_ = 0;
  GLuint dynVao_ = 0, dynVbo_ = 0;  // particles
  GLuint overlayVao_ = 0, overlayVbo_ = 0;
  GLuint lut_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  GlTarget scene_, final_;
  bool screenDrawn_ = false;
  int screenW_ = 1280, screenH_ = 720;
  float time_ = 0;
  int frame_ = 0;
  MeshPtr sea_;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  std::unordered_map<uint64_t, RenderTexture> targets_;
};

}  // namespace isl
