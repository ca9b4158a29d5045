#include "platform/render/GlRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/Camera.hpp"
#include "platform/render/ColorCorrectionCurves.hpp"
#include "platform/render/GlShaders.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

namespace {

GLuint Compile(GLenum type, const char* src, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Frustum planes (a, b, c, d) of a view-projection, pointing inwards.
void FrustumPlanes(const Mat4& vp, float planes[6][4]) {
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      float* p = planes[i * 2 + s];
      float sign = s == 0 ? 1.0f : -1.0f;
      for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + sign * vp.at(i, c);
    }
}

bool SphereVisible(const float planes[6][4], Vec3 c, float r) {
  for (int i = 0; i < 6; ++i) {
    const float* p = planes[i];
    float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r * len) return false;
  }
  return true;
}

// An axis-aligned box against the planes: out only when wholly behind one.
bool BoxVisible(const float planes[6][4], Vec3 lo, Vec3 hi) {
  for (int i = 0; i < 6; ++i) {
    const float* p = planes[i];
    Vec3 far{p[0] >= 0 ? hi.x : lo.x, p[1] >= 0 ? hi.y : lo.y, p[2] >= 0 ? hi.z : lo.z};
    if (p[0] * far.x + p[1] * far.y + p[2] * far.z + p[3] < 0) return false;
  }
  return true;
}

void NormalMatrix(const Mat4& model, float out[9]) {
  Mat4 inv = model.Inverse();
  // Transpose of the inverse, upper 3x3, column-major.
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out[col * 3 + row] = inv.at(col, row);
}

Vec3 Rgb(Color c) {
  return {c.r, c.g, c.b};
}

}  // namespace

// ---- GlProgram, GlTarget ----

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vs, const char* fs, std::string& error, const char* defines) {
  auto withDefines = [defines](const char* src) {
    std::string s = src;
    if (!defines) return s;
    size_t eol = s.find('\n');
    return eol == std::string::npos ? s : s.insert(eol + 1, defines);
  };
  std::string vsrc = withDefines(vs), fsrc = withDefines(fs);
  GLuint v = Compile(GL_VERTEX_SHADER, vsrc.c_str(), error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fsrc.c_str(), error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, v);
  glAttachShader(id_, f);
  glLinkProgram(id_);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = log;
    return false;
  }
  return true;
}

GLint GlProgram::Loc(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  GLint l = glGetUniformLocation(id_, name);
  locations_.emplace(name, l);
  return l;
}

GlTarget::~GlTarget() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteTextures(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
}

bool GlTarget::Resize(int w, int h, bool withDepth) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (fbo && w == width && h == height) return true;
  if (!fbo) glGenFramebuffers(1, &fbo);
  if (!color) glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  if (withDepth) {
    if (!depth) glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  width = w;
  height = h;
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A new image reads back as transparent black until something draws into it.
  if (complete) {
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0));
  }
  return complete;
}

// ---- set-up ----

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10) + " found";
    return nullptr;
  }
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->Init(error)) return nullptr;
  return r;
}

bool GlRenderer::Init(std::string& error) {
  const char* instanced = "#define INSTANCED 1\n";
  struct {
    GlProgram* p;
    const char *vs, *fs, *name, *defines;
  } programs[] = {
      {&lit_, glsl::kLitVertex, glsl::kLitFragment, "lit", nullptr},
      {&litInstanced_, glsl::kLitVertex, glsl::kLitFragment, "instanced lit", instanced},
      {&depth_, glsl::kDepthVertex, glsl::kDepthFragment, "depth", nullptr},
      {&depthInstanced_, glsl::kDepthVertex, glsl::kDepthFragment, "instanced depth", instanced},
      {&sky_, glsl::kSkyVertex, glsl::kSkyFragment, "sky", nullptr},
      {&fastSky_, glsl::kFastSkyVertex, glsl::kFastSkyFragment, "light sky", nullptr},
      {&particle_, glsl::kParticleVertex, glsl::kParticleFragment, "particle", nullptr},
      {&post_, glsl::kPostVertex, glsl::kPostFragment, "post", nullptr},
      {&overlay_, glsl::kOverlayVertex, glsl::kOverlayFragment, "overlay", nullptr}};
  for (auto& p : programs)
    if (!p.p->Build(p.vs, p.fs, error, p.defines)) {
      error = std::string(p.name) + " shader: " + error;
      return false;
    }
  const char* shadowDefines[3] = {"", "#define SHADOW 1\n", "#define SHADOW 1\n#define SOFT 1\n"};
  for (int mode = 0; mode < 3; ++mode) {
    std::string defines = "#define SEA 1\n#define SEA_SHADOW " + std::to_string(mode) + "\n";
    if (!seaLit_[mode].Build(glsl::kLitVertex, glsl::kLitFragment, error, defines.c_str())) {
      error = "sea shader: " + error;
      return false;
    }
  }
  for (int sides = 0; sides < 2; ++sides)
    for (int mode = 0; mode < 3; ++mode)
      for (int inst = 0; inst < 2; ++inst) {
        std::string defines = std::string(shadowDefines[mode]) + (inst ? instanced : "") +
                              (sides ? "#define TWO_SIDED 1\n" : "");
        if (!fastLit_[sides][mode][inst].Build(glsl::kFastLitVertex, glsl::kFastLitFragment, error,
                                               defines.c_str())) {
          error = "per-face lit shader: " + error;
          return false;
        }
      }
  glGenVertexArrays(1, &emptyVao_);
  auto makeDynamic = [](GLuint& vao, GLuint& vbo, std::initializer_list<int> sizes) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    int stride = 0;
    for (int s : sizes) stride += s;
    int offset = 0, index = 0;
    for (int s : sizes) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index++, s, GL_FLOAT, GL_FALSE, stride * 4,
                            reinterpret_cast<void*>(static_cast<intptr_t>(offset * 4)));
      offset += s;
    }
  };
  makeDynamic(dynVao_, dynVbo_, {3, 2, 4});
  makeDynamic(overlayVao_, overlayVbo_, {2, 2, 4});
  // Never empty: mesh arrays point their instance attributes at it.
  glGenBuffers(1, &instanceVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof identity, identity, GL_STREAM_DRAW);
  glBindVertexArray(0);
  glGenTextures(1, &lut_);
  glBindTexture(GL_TEXTURE_2D, lut_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  sea_ = MakePlane(1, 1, 48);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  return true;
}

GlRenderer::~GlRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
  targets_.clear();
  GLuint vaos[] = {emptyVao_, dynVao_, overlayVao_};
  glDeleteVertexArrays(3, vaos);
  GLuint bufs[] = {dynVbo_, overlayVbo_, instanceVbo_};
  glDeleteBuffers(3, bufs);
  glDeleteTextures(1, &lut_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
}

// ---- resources ----

GlRenderer::GpuMesh* GlRenderer::Upload(const MeshPtr& mesh) {
  GpuMesh& g = meshes_[mesh->id()];
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    static_assert(sizeof(MeshVertex) == 40, "vertex layout: 3 + 3 + 4 floats");
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(24));
    // Instanced draws read one model matrix per instance (four columns).
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(3 + c);
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, 64,
                            reinterpret_cast<void*>(static_cast<intptr_t>(c * 16)));
      glVertexAttribDivisor(3 + c, 1);
    }
    g.owner = mesh;
  }
  if (g.version != mesh->version()) {
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * 40),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    g.version = mesh->version();
    g.vertexCount = static_cast<int>(mesh->vertices.size());
    g.opaqueCorners = std::all_of(mesh->vertices.begin(), mesh->vertices.end(),
                                  [](const MeshVertex& v) { return v.color.a >= 0.999f; });
  }
  return &g;
}

GlTarget* GlRenderer::TargetFor(const Texture& tex) {
  RenderTexture& rt = targets_[tex.id()];
  if (!rt.target) rt.target = std::make_unique<GlTarget>();
  rt.texture = &tex;
  rt.lastFrame = frame_;
  rt.target->Resize(tex.width(), tex.height(), true);
  return rt.target.get();
}

GlTarget* GlRenderer::TargetFor(const TexturePtr& tex) {
  GlTarget* t = TargetFor(*tex);
  targets_[tex->id()].owner = tex;
  return t;
}

GLuint GlRenderer::TextureFor(const TexturePtr& tex) {
  if (tex->isRenderTarget()) return TargetFor(tex)->color;
  GpuTexture& g = textures_[tex->id()];
  if (!g.tex) {
    glGenTextures(1, &g.tex);
    g.owner = tex;
  }
  if (g.version != tex->version()) {
    glBindTexture(GL_TEXTURE_2D, g.tex);
    GLint filter = tex->filterLinear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (tex->pixels().size() == static_cast<size_t>(tex->width()) * tex->height() * 4)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, tex->pixels().data());
    g.version = tex->version();
  }
  return g.tex;
}

void GlRenderer::CollectGarbage() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.tex);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // A target whose texture is known goes with that texture: a picture drawn
  // once (the island map) must survive the frames nobody shows it. Targets
  // known by reference only are dropped when unused for a while.
  for (auto it = targets_.begin(); it != targets_.end();) {
    const RenderTexture& rt = it->second;
    bool neverShared = !rt.owner.owner_before(std::weak_ptr<const Texture>{}) &&
                       !std::weak_ptr<const Texture>{}.owner_before(rt.owner);
    bool gone = neverShared ? frame_ - rt.lastFrame > 300 : rt.owner.expired();
    it = gone ? targets_.erase(it) : std::next(it);
  }
}

void GlRenderer::EnsureShadowMap(int resolution) {
  if (resolution == shadowSize_) return;
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  shadowFbo_ = shadowTex_ = 0;
  shadowSize_ = resolution;
  if (resolution <= 0) return;
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
}

// ---- frame ----

void GlRenderer::BeginFrame(int w, int h, float time) {
  screenW_ = std::max(1, w);
  screenH_ = std::max(1, h);
  time_ = time;
  ++frame_;
  if (frame_ % 60 == 0) CollectGarbage();
}

void GlRenderer::BeginScreen() {
  scene_.Resize(screenW_, screenH_, true);
  final_.Resize(screenW_, screenH_, true);  // with depth too: the two may swap
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(0, 0, scene_.width, scene_.height);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  screenDrawn_ = true;
}

// ---- one camera, pass by pass ----

namespace {

bool UniformScale(Vec3 s) {
  float lo = std::min({s.x, s.y, s.z}), hi = std::max({s.x, s.y, s.z});
  return lo > 0 && hi - lo <= 1e-3f * hi;
}

// The mesh a renderer shows at `dist`, or null when it is beyond its cull distance.
const MeshPtr* MeshAt(const MeshRenderer& mr, float dist, float detailScale) {
  if (mr.cullDistance > 0 && dist > mr.cullDistance * detailScale) return nullptr;
  const MeshPtr* m = &mr.mesh;
  for (const MeshLod& l : mr.lods)
    if (l.mesh && !l.mesh->vertices.empty() && dist >= l.distance * detailScale) m = &l.mesh;
  return m;
}

// Same mesh and look: one instanced draw can serve them all.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
  const Material &ma = a.renderer->material, &mb = b.renderer->material;
  return a.mesh == b.mesh && ma.unlit == mb.unlit && ma.doubleSided == mb.doubleSided &&
         ma.color.r == mb.color.r && ma.color.g == mb.color.g && ma.color.b == mb.color.b &&
         ma.color.a == mb.color.a;
}

bool BatchOrder(const DrawItem& a, const DrawItem& b) {
  if (a.mesh != b.mesh) return a.mesh < b.mesh;
  const Color &ca = a.renderer->material.color, &cb = b.renderer->material.color;
  if (ca.r != cb.r) return ca.r < cb.r;
  if (ca.g != cb.g) return ca.g < cb.g;
  if (ca.b != cb.b) return ca.b < cb.b;
  if (a.renderer->material.unlit != b.renderer->material.unlit) return b.renderer->material.unlit;
  return a.renderer->material.doubleSided < b.renderer->material.doubleSided;
}

}  // namespace

struct GlRenderer::CameraPass {
  CameraPass(Camera& c, GlTarget* t, const Environment& e, const QualityPreset& q, bool opt)
      : cam(c), target(t), env(e), quality(q), optimized(opt) {}
  Camera& cam;
  GlTarget* target;
  const Environment& env;
  const QualityPreset& quality;
  bool optimized;
  Vec3 camPos, camForward, sunDir;
  float farZ = 0;
  // A map's detail distance: where a 60-degree view 720 pixels high shows
  // as much ground per pixel as this orthographic view.
  float orthoDetailDistance = 0;
  Mat4 viewProj;
  float planes[6][4] = {};
  bool shadows = false;
  int shadowResolution = 0;
  Mat4 lightVP, shadowMatrix;
  float lightPlanes[6][4] = {};
  std::vector<DrawItem> opaque, transparent, casters;
};

void GlRenderer::DrawCamera(Renderer& r, Camera& cam, int shadowResolution, RenderStats& stats) {
  GlTarget* target = cam.targetTexture ? TargetFor(cam.targetTexture) : &scene_;
  if (!cam.targetTexture && !scene_.fbo) BeginScreen();
  CameraPass p(cam, target, r.environment(), r.qualityPreset(), r.optimizedDrawing());
  p.camPos = cam.node().position();
  p.camForward = cam.node().forward();
  p.farZ = cam.EffectiveFar();
  float aspect = static_cast<float>(target->width) / target->height;
  p.viewProj = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
  FrustumPlanes(p.viewProj, p.planes);
  if (cam.orthographic)
    p.orthoDetailDistance =
        (2 * cam.orthographicSize / target->height) / (2 * std::tan(kPi / 6) / 720);
  p.sunDir = p.env.sunDirection.Normalized();
  if (p.sunDir.SqrLength() < 0.5f) p.sunDir = Vec3::Down();
  p.shadows = shadowResolution > 0 && !cam.orthographic;
  p.shadowResolution = shadowResolution;
  if (p.shadows) SetUpShadowView(p);
  Gather(r, p, stats);
  // Nothing near casts a shadow (a view from high above): no shadow pass, no lookups.
  if (p.optimized && p.casters.empty()) p.shadows = false;
  if (p.shadows) ShadowPass(p, stats);
  Clear(p);
  // The light way draws the sky behind the opaque scene, where nothing covers it.
  if (!p.optimized) SkyPass(p, stats);
  SetLitUniforms(p);
  OpaquePass(p, stats);
  if (p.optimized) SkyPass(p, stats);
  SeaPass(p, stats);
  TransparentPass(p, stats);
  ParticlePass(r, p, stats);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// The sun's shadow map around the part of the view near the camera.
void GlRenderer::SetUpShadowView(CameraPass& p) {
  float half = p.quality.shadowDistance * 0.5f;
  Vec3 center = p.camPos + p.camForward * half;
  Quat lightRot =
      Quat::LookRotation(p.sunDir, std::fabs(p.sunDir.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
  // Snap to whole texels so the shadows do not crawl as the camera moves.
  float texel = 2 * half / p.shadowResolution;
  Vec3 ls = lightRot.Inverse() * center;
  ls.x = std::floor(ls.x / texel) * texel;
  ls.y = std::floor(ls.y / texel) * texel;
  center = lightRot * ls;
  float depthRange = 400;
  Mat4 lightView = Mat4::View(center - p.sunDir * (depthRange * 0.5f), lightRot);
  Mat4 lightProj = Mat4::Orthographic(-half, half, -half, half, 0, depthRange);
  p.lightVP = lightProj * lightView;
  FrustumPlanes(p.lightVP, p.lightPlanes);
  Mat4 bias = Mat4::Translation({0.5f, 0.5f, 0.5f}) * Mat4::Scaling({0.5f, 0.5f, 0.5f});
  p.shadowMatrix = bias * p.lightVP;
}

// What this camera sees and what casts shadows into it, each at its level of detail.
void GlRenderer::Gather(Renderer& r, CameraPass& p, RenderStats& stats) {
  const float shadowDistance = p.quality.shadowDistance;
  const float detail = p.optimized ? p.quality.detailScale : 1.0f;
  for (MeshRenderer* mr : r.meshRenderers()) {
    if (!mr->mesh || mr->mesh->vertices.empty()) continue;
    const SceneNode& n = mr->node();
    if (!(p.cam.cullingMask & (1u << n.layer()))) continue;
    Vec3 lo, hi;
    mr->WorldBounds(lo, hi);
    Vec3 center = (lo + hi) * 0.5f;
    float radius = (hi - lo).Length() * 0.5f;
    // An orthographic view (a map) sees as far sideways as its size: only depth counts.
    float dist =
        p.cam.orthographic ? Dot(center - p.camPos, p.camForward) : Distance(center, p.camPos);
    // Detail by how near the closest part is: a big merged block near the
    // camera stays detailed where it is near.
    float nearest =
        p.cam.orthographic ? p.orthoDetailDistance : Distance(p.camPos, Max(lo, Min(p.camPos, hi)));
    const MeshPtr* mesh = p.optimized ? MeshAt(*mr, nearest, detail) : &mr->mesh;
    if (!mesh) {
      ++stats.culled;
      continue;
    }
    bool casts = p.shadows && mr->castShadows && !mr->material.transparent() &&
                 dist - radius < shadowDistance &&
                 (!p.optimized || SphereVisible(p.lightPlanes, center, radius));
    bool visible = dist - radius <= p.farZ && SphereVisible(p.planes, center, radius);
    if (!visible) ++stats.culled;
    if (!casts && !visible) continue;  // no transform needed
    Vec3 scale = n.lossyScale();
    DrawItem item{mr,   mesh->get(),        mesh, Mat4::TRS(n.position(), n.rotation(), scale),
                  dist, UniformScale(scale)};
    if (casts) {
      DrawItem caster = item;
      // A shadow shows an outline only: a coarser level serves from half the distance.
      if (p.optimized)
        if (const MeshPtr* coarse = MeshAt(*mr, nearest * 2, detail)) {
          caster.meshPtr = coarse;
          caster.mesh = coarse->get();
        }
      p.casters.push_back(caster);
    }
    if (!visible) continue;
    item.inShadowMap = p.shadows && SphereVisible(p.lightPlanes, center, radius);
    (mr->material.transparent() ? p.transparent : p.opaque).push_back(item);
  }
}

// Draws `items` (already sorted) with `program`: runs of two or more of the
// same mesh and look as one instanced draw when allowed, the rest one by one.
template <class DrawOne, class DrawMany>
void GlRenderer::DrawRuns(std::vector<DrawItem>& items, bool instancing, DrawOne&& one,
                          DrawMany&& many) {
  size_t i = 0;
  while (i < items.size()) {
    size_t j = i + 1;
    if (instancing && items[i].uniformScale)
      while (j < items.size() && items[j].uniformScale && SameBatch(items[i], items[j])) ++j;
    if (j - i >= 2) {
      many(i, j);
    } else {
      one(items[i]);
      j = i + 1;
    }
    i = j;
  }
}

void GlRenderer::UploadInstances(const std::vector<DrawItem>& items, size_t from, size_t to) {
  instanceData_.clear();
  for (size_t k = from; k < to; ++k)
    instanceData_.insert(instanceData_.end(), items[k].model.m, items[k].model.m + 16);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * 4),
               instanceData_.data(), GL_STREAM_DRAW);
}

void GlRenderer::ShadowPass(CameraPass& p, RenderStats& stats) {
  EnsureShadowMap(p.shadowResolution);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, p.shadowResolution, p.shadowResolution);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  if (p.optimized)
    std::sort(p.casters.begin(), p.casters.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
  depthInstanced_.Use();
  depthInstanced_.Set("uViewProj", p.lightVP);
  depth_.Use();
  depth_.Set("uViewProj", p.lightVP);
  auto one = [&](const DrawItem& it) {
    GpuMesh* g = Upload(*it.meshPtr);
    depth_.Use();
    depth_.Set("uModel", it.model);
    glBindVertexArray(g->vao);
    glDrawArrays(GL_TRIANGLES, 0, g->vertexCount);
    ++stats.drawCalls;
    stats.triangles += g->vertexCount / 3;
  };
  auto many = [&](size_t from, size_t to) {
    GpuMesh* g = Upload(*p.casters[from].meshPtr);
    UploadInstances(p.casters, from, to);
    depthInstanced_.Use();
    glBindVertexArray(g->vao);
    int n = static_cast<int>(to - from);
    glDrawArraysInstanced(GL_TRIANGLES, 0, g->vertexCount, n);
    ++stats.drawCalls;
    stats.triangles += g->vertexCount / 3 * n;
  };
  // Casters only need the same mesh to share a draw: their colour does not matter here.
  size_t i = 0;
  while (i < p.casters.size()) {
    size_t j = i + 1;
    if (p.optimized && p.casters[i].uniformScale)
      while (j < p.casters.size() && p.casters[j].uniformScale &&
             p.casters[j].mesh == p.casters[i].mesh)
        ++j;
    if (j - i >= 2)
      many(i, j);
    else
      one(p.casters[i]);
    i = j;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::Clear(CameraPass& p) {
  glBindFramebuffer(GL_FRAMEBUFFER, p.target->fbo);
  glViewport(0, 0, p.target->width, p.target->height);
  glDepthMask(GL_TRUE);
  const Camera& cam = p.cam;
  // The light way's sky covers every pixel the scene leaves empty: depth is all it clears.
  if (cam.clearFlags == CameraClear::SolidColor ||
      (cam.clearFlags == CameraClear::Sky && !p.optimized)) {
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
}

void GlRenderer::SkyPass(CameraPass& p, RenderStats& stats) {
  if (p.cam.clearFlags != CameraClear::Sky) return;
  if (p.optimized) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  GlProgram& sky = p.optimized ? fastSky_ : sky_;
  sky.Use();
  sky.Set("uInvViewProj", p.viewProj.Inverse());
  sky.Set("uZenith", Rgb(p.env.skyZenith));
  sky.Set("uHorizon", Rgb(p.env.skyHorizon));
  sky.Set("uGround", Rgb(p.env.skyGround));
  sky.Set("uSunDir", p.sunDir);
  sky.Set("uSunColor", Rgb(p.env.sunColor));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::SetLitUniforms(CameraPass& p) {
  const Environment& env = p.env;
  float fogEnd = std::min(env.fogEnd, p.farZ * 0.95f);
  float fogStart = std::min(env.fogStart, fogEnd * 0.6f);
  std::vector<GlProgram*> lit = {&lit_, &litInstanced_, &seaLit_[0], &seaLit_[1], &seaLit_[2]};
  for (auto& sides : fastLit_)
    for (auto& modes : sides)
      for (GlProgram& prog : modes) lit.push_back(&prog);
  for (GlProgram* prog : lit) {
    prog->Use();
    prog->Set("uViewProj", p.viewProj);
    prog->Set("uShadowMatrix", p.shadowMatrix);
    prog->Set("uSunDir", p.sunDir);
    prog->Set("uSunColor", Rgb(env.sunColor) * env.sunIntensity);
    prog->Set("uAmbSky", Rgb(env.ambientSky) * env.ambientIntensity);
    prog->Set("uAmbGround", Rgb(env.ambientGround) * env.ambientIntensity);
    prog->Set("uCamPos", p.camPos);
    prog->Set("uFogColor", Rgb(env.skyHorizon));
    glUniform2f(prog->Loc("uFog"), fogStart, fogEnd);
    prog->Set("uFogOn", env.fog && p.cam.drawFog ? 1 : 0);
    prog->Set("uShadowMode", p.shadows ? (p.quality.softShadows ? 2 : 1) : 0);
    prog->Set("uShadowTexel", p.shadows ? 1.0f / p.shadowResolution : 0.0f);
    // One and a half shadow texels in world units (the map spans the shadow distance).
    prog->Set("uShadowNormalOffset",
              p.shadows ? 1.5f * p.quality.shadowDistance / p.shadowResolution : 0.0f);
    prog->Set("uTime", time_);
    prog->Set("uSea", 0);
    prog->Set("uShadowMap", 1);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, p.shadows ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
}

void GlRenderer::SetMaterial(GlProgram& prog, const Material& m) {
  glUniform4f(prog.Loc("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
  prog.Set("uUnlit", m.unlit ? 1 : 0);
  if (m.doubleSided || m.transparent())
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
}

GlProgram& GlRenderer::LitProgram(const CameraPass& p, const Material& m, const GpuMesh& mesh,
                                  bool mayBeShadowed, bool instanced) {
  // Lit glass (both sides, blended) is rare enough for the full program; the
  // per-face one takes its alpha from the material alone.
  bool perFace =
      p.optimized && (m.unlit || !m.transparent()) && (mesh.opaqueCorners || !m.transparent());
  if (!perFace) return instanced ? litInstanced_ : lit_;
  int shadow = p.shadows && mayBeShadowed && !m.unlit ? (p.quality.softShadows ? 2 : 1) : 0;
  // An unlit face looks the same from either side.
  int sides = m.doubleSided && !m.unlit ? 1 : 0;
  return fastLit_[sides][shadow][instanced ? 1 : 0];
}

void GlRenderer::DrawLit(const CameraPass& p, const DrawItem& it, RenderStats& stats) {
  GpuMesh* g = Upload(*it.meshPtr);
  float nm[9];
  NormalMatrix(it.model, nm);
  const Material& m = it.renderer->material;
  GlProgram& prog = LitProgram(p, m, *g, it.inShadowMap, false);
  prog.Use();
  prog.Set("uModel", it.model);
  glUniformMatrix3fv(prog.Loc("uNormalMat"), 1, GL_FALSE, nm);
  SetMaterial(prog, m);
  glBindVertexArray(g->vao);
  glDrawArrays(GL_TRIANGLES, 0, g->vertexCount);
  ++stats.drawCalls;
  stats.triangles += g->vertexCount / 3;
}

void GlRenderer::OpaquePass(CameraPass& p, RenderStats& stats) {
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Near to far, so the depth test rejects what is hidden before it is shaded;
  // with instancing, repeated meshes gather into runs (each run drawn at once).
  std::sort(p.opaque.begin(), p.opaque.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
  if (p.optimized) {
    // Each run takes the place of its nearest member.
    std::vector<DrawItem>& v = p.opaque;
    std::vector<float> runStart(v.size());
    std::vector<size_t> byLook(v.size());
    for (size_t k = 0; k < v.size(); ++k) byLook[k] = k;
    std::stable_sort(byLook.begin(), byLook.end(),
                     [&](size_t a, size_t b) { return BatchOrder(v[a], v[b]); });
    for (size_t k = 0; k < byLook.size();) {
      size_t e = k + 1;
      while (e < byLook.size() && SameBatch(v[byLook[k]], v[byLook[e]])) ++e;
      for (size_t m = k; m < e; ++m) runStart[byLook[m]] = v[byLook[k]].distance;
      k = e;
    }
    std::vector<size_t> order(v.size());
    for (size_t k = 0; k < v.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      bool ga = v[a].renderer->ground, gb = v[b].renderer->ground;
      if (ga != gb) return gb;  // the ground after what stands on it
      if (runStart[a] != runStart[b]) return runStart[a] < runStart[b];
      return BatchOrder(v[a], v[b]);
    });
    std::vector<DrawItem> sorted;
    sorted.reserve(v.size());
    for (size_t k : order) sorted.push_back(v[k]);
    v.swap(sorted);
  }
  auto many = [&](size_t from, size_t to) {
    const DrawItem& first = p.opaque[from];
    GpuMesh* g = Upload(*first.meshPtr);
    UploadInstances(p.opaque, from, to);
    bool mayBeShadowed = false;
    for (size_t k = from; k < to; ++k) mayBeShadowed |= p.opaque[k].inShadowMap;
    GlProgram& prog = LitProgram(p, first.renderer->material, *g, mayBeShadowed, true);
    prog.Use();
    SetMaterial(prog, first.renderer->material);
    glBindVertexArray(g->vao);
    int n = static_cast<int>(to - from);
    glDrawArraysInstanced(GL_TRIANGLES, 0, g->vertexCount, n);
    ++stats.drawCalls;
    stats.instanced += n;
    stats.triangles += g->vertexCount / 3 * n;
  };
  DrawRuns(
      p.opaque, p.optimized, [&](const DrawItem& it) { DrawLit(p, it, stats); }, many);
}

void GlRenderer::SeaPass(CameraPass& p, RenderStats& stats) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const Environment& env = p.env;
  if (!env.sea || p.camPos.y <= env.seaLevel - 0.5f) return;
  // A grid out to the far plane, following the camera in whole cells so the waves stay put.
  float size = p.farZ * 2.2f;
  if (p.cam.orthographic)
    size = std::max(size, p.cam.orthographicSize * 2.4f * std::max(1.0f, p.cam.aspect()));
  float cell = size / 48;
  Vec3 at{std::floor(p.camPos.x / cell) * cell, env.seaLevel, std::floor(p.camPos.z / cell) * cell};
  Mat4 model = Mat4::TRS(at, Quat::Identity(), {size, 1, size});
  GpuMesh* g = Upload(sea_);
  float nm[9];
  NormalMatrix(model, nm);
  int shadow = p.shadows ? (p.quality.softShadows ? 2 : 1) : 0;
  GlProgram& prog = p.optimized ? seaLit_[shadow] : lit_;
  prog.Use();
  prog.Set("uModel", model);
  glUniformMatrix3fv(prog.Loc("uNormalMat"), 1, GL_FALSE, nm);
  Color c = env.seaColor;
  glUniform4f(prog.Loc("uColor"), c.r, c.g, c.b, c.a);
  prog.Set("uUnlit", 0);
  prog.Set("uSea", 1);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(g->vao);
  if (p.optimized) {
    // Only the cells in view: the grid goes column by column (x), each cell
    // six corners, so each column's cells in view are one run.
    constexpr int kCells = 48;
    const float wave = 0.5f;  // the waves' reach above and below the sea level
    std::vector<GLint> firsts;
    std::vector<GLsizei> counts;
    int drawn = 0;
    for (int i = 0; i < kCells; ++i) {
      float x0 = at.x - size / 2 + cell * i;
      int run = -1;
      for (int j = 0; j <= kCells; ++j) {
        float z0 = at.z - size / 2 + cell * j;
        bool in = j < kCells && BoxVisible(p.planes, {x0, env.seaLevel - wave, z0},
                                           {x0 + cell, env.seaLevel + wave, z0 + cell});
        if (in && run < 0) run = j;
        if (!in && run >= 0) {
          firsts.push_back((i * kCells + run) * 6);
          counts.push_back((j - run) * 6);
          drawn += (j - run) * 2;
          run = -1;
        }
      }
    }
    if (!firsts.empty())
      glMultiDrawArrays(GL_TRIANGLES, firsts.data(), counts.data(),
                        static_cast<GLsizei>(firsts.size()));
    stats.triangles += drawn;
  } else {
    glDrawArrays(GL_TRIANGLES, 0, g->vertexCount);
    stats.triangles += g->vertexCount / 3;
  }
  prog.Set("uSea", 0);
  ++stats.drawCalls;
}

void GlRenderer::TransparentPass(CameraPass& p, RenderStats& stats) {
  std::sort(p.transparent.begin(), p.transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
  for (auto& it : p.transparent) DrawLit(p, it, stats);
}

// Particles: camera-facing quads, additive ones after blended ones.
void GlRenderer::ParticlePass(Renderer& r, CameraPass& p, RenderStats& stats) {
  const SceneNode& camNode = p.cam.node();
  Vec3 right = camNode.right(), up = camNode.up();
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<float>& v = particleData_;
    v.clear();
    for (ParticleSystem* ps : r.particleSystems()) {
      if (ps->additive != (pass == 1) || !(p.cam.cullingMask & (1u << ps->node().layer())))
        continue;
      for (const Particle& pt : ps->particles()) {
        if (Distance(pt.position, p.camPos) > p.farZ) continue;
        Color c = LerpColor(ps->startColor, ps->endColor, pt.age / pt.lifetime);
        Vec3 rx = right * (pt.size * 0.5f), uy = up * (pt.size * 0.5f);
        Vec3 corners[4] = {pt.position - rx - uy, pt.position + rx - uy, pt.position + rx + uy,
                           pt.position - rx + uy};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
          v.insert(v.end(), {corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], c.r, c.g,
                             c.b, c.a});
        }
        ++stats.particles;
      }
    }
    if (v.empty()) continue;
    particle_.Use();
    particle_.Set("uViewProj", p.viewProj);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, pass == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * 4), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    ++stats.drawCalls;
  }
}

void GlRenderer::FinishScreen(const ColorCorrectionCurves* curves, bool copyWhenPlain) {
  if (!scene_.fbo) BeginScreen();
  bool on = curves && curves->isActiveAndEnabled();
  if (!on && copyWhenPlain) {
    // No grading: the scene image is the final one (the two swap; both have depth).
    scene_.Swap(final_);
    glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
  glViewport(0, 0, final_.width, final_.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  post_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_.color);
  post_.Set("uScene", 0);
  post_.Set("uCurves", on ? 1 : 0);
  if (on) {
    auto table = curves->BuildLookup();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, lut_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, table.data());
    post_.Set("uLut", 1);
    post_.Set("uSaturation", curves->saturation);
    glActiveTexture(GL_TEXTURE0);
  }
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::DrawOverlay(const std::vector<OverlayQuad>& quads) {
  if (!final_.fbo) return;
  glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
  glViewport(0, 0, final_.width, final_.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  overlay_.Use();
  overlay_.Set("uProj", Mat4::PixelOrtho(static_cast<float>(final_.width),
                                         static_cast<float>(final_.height)));
  overlay_.Set("uTex", 0);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  std::vector<float> v;
  // Runs of quads sharing a texture and clip become one draw.
  size_t i = 0;
  while (i < quads.size()) {
    const OverlayQuad& first = quads[i];
    size_t j = i;
    v.clear();
    for (; j < quads.size(); ++j) {
      const OverlayQuad& q = quads[j];
      if (q.texture != first.texture || q.clip != first.clip ||
          (q.clip && (q.clipRect.x != first.clipRect.x || q.clipRect.y != first.clipRect.y ||
                      q.clipRect.width != first.clipRect.width ||
                      q.clipRect.height != first.clipRect.height)))
        break;
      Vec2 uv[4] = {q.uv0, {q.uv1.x, q.uv0.y}, q.uv1, {q.uv0.x, q.uv1.y}};
      for (int k : {0, 1, 2, 0, 2, 3})
        v.insert(v.end(), {q.corners[k].x, q.corners[k].y, uv[k].x, uv[k].y, q.color.r, q.color.g,
                           q.color.b, q.color.a});
    }
    if (first.clip) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(first.clipRect.x)),
                static_cast<GLint>(std::floor(first.clipRect.y)),
                static_cast<GLsizei>(std::ceil(std::max(0.0f, first.clipRect.width))),
                static_cast<GLsizei>(std::ceil(std::max(0.0f, first.clipRect.height))));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    overlay_.Set("uTextured", first.texture ? 1 : 0);
    if (first.texture) {
      glActiveTexture(GL_TEXTURE0);
      GLuint t = TextureFor(first.texture);
      glBindTexture(GL_TEXTURE_2D, t);
      glBindVertexArray(overlayVao_);
      glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * 4), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 8));
    i = j;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void GlRenderer::PresentTo(int width, int height) {
  if (!final_.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  bool same = width == final_.width && height == final_.height;
  glBlitFramebuffer(0, 0, final_.width, final_.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadTarget(const Texture& tex, std::vector<uint8_t>& rgba) {
  auto it = targets_.find(tex.id());
  GlTarget* t = it != targets_.end() ? it->second.target.get() : TargetFor(tex);
  if (!t || !t->fbo) return false;
  rgba.resize(static_cast<size_t>(t->width) * t->height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

bool GlRenderer::ReadScreen(PixelImage& out) {
  if (!final_.fbo || !screenDrawn_) return false;
  std::vector<uint8_t> rgba(static_cast<size_t>(final_.width) * final_.height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
  glReadPixels(0, 0, final_.width, final_.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  out.width = final_.width;
  out.height = final_.height;
  out.channels = 3;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (size_t i = 0, n = static_cast<size_t>(out.width) * out.height; i < n; ++i)
    std::memcpy(&out.pixels[i * 3], &rgba[i * 4], 3);
  return true;
}

}  // namespace isl
