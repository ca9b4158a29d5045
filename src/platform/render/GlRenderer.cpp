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

struct DrawItem {
  MeshRenderer* renderer;
  Mat4 model;
  float distance;
};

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

bool GlProgram::Build(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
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
  struct {
    GlProgram* p;
    const char *vs, *fs, *name;
  } programs[] = {{&lit_, glsl::kLitVertex, glsl::kLitFragment, "lit"},
                  {&depth_, glsl::kDepthVertex, glsl::kDepthFragment, "depth"},
                  {&sky_, glsl::kSkyVertex, glsl::kSkyFragment, "sky"},
                  {&particle_, glsl::kParticleVertex, glsl::kParticleFragment, "particle"},
                  {&post_, glsl::kPostVertex, glsl::kPostFragment, "post"},
                  {&overlay_, glsl::kOverlayVertex, glsl::kOverlayFragment, "overlay"}};
  for (auto& p : programs)
    if (!p.p->Build(p.vs, p.fs, error)) {
      error = std::string(p.name) + " shader: " + error;
      return false;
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
  GLuint bufs[] = {dynVbo_, overlayVbo_};
  glDeleteBuffers(2, bufs);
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
    g.owner = mesh;
  }
  if (g.version != mesh->version()) {
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * 40),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    g.version = mesh->version();
    g.vertexCount = static_cast<int>(mesh->vertices.size());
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
  final_.Resize(screenW_, screenH_, false);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(0, 0, scene_.width, scene_.height);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  screenDrawn_ = true;
}

void GlRenderer::DrawCamera(Renderer& r, Camera& cam, int shadowResolution, RenderStats& stats) {
  GlTarget* target = cam.targetTexture ? TargetFor(cam.targetTexture) : &scene_;
  if (!cam.targetTexture && !scene_.fbo) BeginScreen();
  const Environment& env = r.environment();
  const SceneNode& camNode = cam.node();
  Vec3 camPos = camNode.position();
  float aspect = static_cast<float>(target->width) / target->height;
  float farZ = cam.EffectiveFar();
  const Vec3 camForward = cam.node().forward();
  Mat4 view = cam.ViewMatrix();
  Mat4 viewProj = cam.ProjectionMatrix(aspect) * view;
  float planes[6][4];
  FrustumPlanes(viewProj, planes);
  Vec3 sunDir = env.sunDirection.Normalized();
  if (sunDir.SqrLength() < 0.5f) sunDir = Vec3::Down();

  // Gather what this camera sees.
  std::vector<DrawItem> opaque, transparent;
  std::vector<DrawItem> casters;
  const QualityPreset& q = r.qualityPreset();
  float shadowDistance = q.shadowDistance;
  for (MeshRenderer* mr : r.meshRenderers()) {
    if (!mr->mesh || mr->mesh->vertices.empty()) continue;
    const SceneNode& n = mr->node();
    if (!(cam.cullingMask & (1u << n.layer()))) continue;
    Vec3 lo, hi;
    mr->WorldBounds(lo, hi);
    Vec3 center = (lo + hi) * 0.5f;
    float radius = (hi - lo).Length() * 0.5f;
    // An orthographic view (a map) sees as far sideways as its size: only depth counts.
    float dist = cam.orthographic ? Dot(center - camPos, camForward) : Distance(center, camPos);
    DrawItem item{mr, Mat4::TRS(n.position(), n.rotation(), n.lossyScale()), dist};
    if (shadowResolution > 0 && mr->castShadows && !mr->material.transparent() &&
        dist - radius < shadowDistance)
      casters.push_back(item);
    if (dist - radius > farZ || !SphereVisible(planes, center, radius)) {
      ++stats.culled;
      continue;
    }
    (mr->material.transparent() ? transparent : opaque).push_back(item);
  }

  // The sun's shadow map around the part of the view near the camera.
  Mat4 shadowMatrix;
  bool shadows = shadowResolution > 0 && !cam.orthographic;
  if (shadows) {
    EnsureShadowMap(shadowResolution);
    float half = shadowDistance * 0.5f;
    Vec3 center = camPos + camNode.forward() * half;
    Quat lightRot =
        Quat::LookRotation(sunDir, std::fabs(sunDir.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
    // Snap to whole texels so the shadows do not crawl as the camera moves.
    float texel = 2 * half / shadowResolution;
    Vec3 ls = lightRot.Inverse() * center;
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    center = lightRot * ls;
    float depthRange = 400;
    Mat4 lightView = Mat4::View(center - sunDir * (depthRange * 0.5f), lightRot);
    Mat4 lightProj = Mat4::Orthographic(-half, half, -half, half, 0, depthRange);
    Mat4 lightVP = lightProj * lightView;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowResolution, shadowResolution);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth_.Use();
    depth_.Set("uViewProj", lightVP);
    for (auto& it : casters) {
      GpuMesh* g = Upload(it.renderer->mesh);
      depth_.Set("uModel", it.model);
      glBindVertexArray(g->vao);
      glDrawArrays(GL_TRIANGLES, 0, g->vertexCount);
      ++stats.drawCalls;
      stats.triangles += g->vertexCount / 3;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    Mat4 bias = Mat4::Translation({0.5f, 0.5f, 0.5f}) * Mat4::Scaling({0.5f, 0.5f, 0.5f});
    shadowMatrix = bias * lightVP;
  }

  glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
  glViewport(0, 0, target->width, target->height);
  glDepthMask(GL_TRUE);
  if (cam.clearFlags == CameraClear::SolidColor) {
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  if (cam.clearFlags == CameraClear::Sky) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    sky_.Use();
    sky_.Set("uInvViewProj", viewProj.Inverse());
    sky_.Set("uZenith", Rgb(env.skyZenith));
    sky_.Set("uHorizon", Rgb(env.skyHorizon));
    sky_.Set("uGround", Rgb(env.skyGround));
    sky_.Set("uSunDir", sunDir);
    sky_.Set("uSunColor", Rgb(env.sunColor));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  lit_.Use();
  lit_.Set("uViewProj", viewProj);
  lit_.Set("uShadowMatrix", shadowMatrix);
  lit_.Set("uSunDir", sunDir);
  lit_.Set("uSunColor", Rgb(env.sunColor) * env.sunIntensity);
  lit_.Set("uAmbSky", Rgb(env.ambientSky) * env.ambientIntensity);
  lit_.Set("uAmbGround", Rgb(env.ambientGround) * env.ambientIntensity);
  lit_.Set("uCamPos", camPos);
  lit_.Set("uFogColor", Rgb(env.skyHorizon));
  float fogEnd = std::min(env.fogEnd, farZ * 0.95f);
  float fogStart = std::min(env.fogStart, fogEnd * 0.6f);
  glUniform2f(lit_.Loc("uFog"), fogStart, fogEnd);
  lit_.Set("uFogOn", env.fog && cam.drawFog ? 1 : 0);
  lit_.Set("uShadowMode", shadows ? (q.softShadows ? 2 : 1) : 0);
  lit_.Set("uShadowTexel", shadows ? 1.0f / shadowResolution : 0.0f);
  lit_.Set("uTime", time_);
  lit_.Set("uSea", 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
  lit_.Set("uShadowMap", 1);
  glActiveTexture(GL_TEXTURE0);

  auto drawItem = [&](const DrawItem& it) {
    const Material& m = it.renderer->material;
    GpuMesh* g = Upload(it.renderer->mesh);
    float nm[9];
    NormalMatrix(it.model, nm);
    lit_.Set("uModel", it.model);
    glUniformMatrix3fv(lit_.Loc("uNormalMat"), 1, GL_FALSE, nm);
    glUniform4f(lit_.Loc("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    lit_.Set("uUnlit", m.unlit ? 1 : 0);
    bool twoSided = m.doubleSided || m.transparent();
    if (twoSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glBindVertexArray(g->vao);
    glDrawArrays(GL_TRIANGLES, 0, g->vertexCount);
    ++stats.drawCalls;
    stats.triangles += g->vertexCount / 3;
  };

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  std::sort(opaque.begin(), opaque.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
  for (auto& it : opaque) drawItem(it);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (env.sea && camPos.y > env.seaLevel - 0.5f) {
    // A grid out to the far plane, following the camera in whole cells so the waves stay put.
    float size = farZ * 2.2f;
    if (cam.orthographic)
      size = std::max(size, cam.orthographicSize * 2.4f * std::max(1.0f, cam.aspect()));
    float cell = size / 48;
    Vec3 at{std::floor(camPos.x / cell) * cell, env.seaLevel, std::floor(camPos.z / cell) * cell};
    Mat4 model = Mat4::TRS(at, Quat::Identity(), {size, 1, size});
    GpuMesh* g = Upload(sea_);
    float nm[9];
    NormalMatrix(model, nm);
    lit_.Set("uModel", model);
    glUniformMatrix3fv(lit_.Loc("uNormalMat"), 1, GL_FALSE, nm);
    Color c = env.seaColor;
    glUniform4f(lit_.Loc("uColor"), c.r, c.g, c.b, c.a);
    lit_.Set("uUnlit", 0);
    lit_.Set("uSea", 1);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(g->vao);
    glDrawArrays(GL_TRIANGLES, 0, g->vertexCount);
    lit_.Set("uSea", 0);
    ++stats.drawCalls;
    stats.triangles += g->vertexCount / 3;
  }
  std::sort(transparent.begin(), transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
  for (auto& it : transparent) drawItem(it);

  // Particles: camera-facing quads, additive ones after blended ones.
  Vec3 right = camNode.right(), up = camNode.up();
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<float> v;
    for (ParticleSystem* ps : r.particleSystems()) {
      if (ps->additive != (pass == 1) || !(cam.cullingMask & (1u << ps->node().layer()))) continue;
      for (const Particle& p : ps->particles()) {
        if (Distance(p.position, camPos) > farZ) continue;
        Color c = LerpColor(ps->startColor, ps->endColor, p.age / p.lifetime);
        Vec3 rx = right * (p.size * 0.5f), uy = up * (p.size * 0.5f);
        Vec3 corners[4] = {p.position - rx - uy, p.position + rx - uy, p.position + rx + uy,
                           p.position - rx + uy};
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
    particle_.Set("uViewProj", viewProj);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, pass == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * 4), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    ++stats.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void GlRenderer::FinishScreen(const ColorCorrectionCurves* curves) {
  if (!scene_.fbo) BeginScreen();
  glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
  glViewport(0, 0, final_.width, final_.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  post_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_.color);
  post_.Set("uScene", 0);
  bool on = curves && curves->isActiveAndEnabled();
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
