// GLSL 3.30 sources of the renderer's programs.
#pragma once

namespace isl::glsl {

// Lit meshes and the sea: flat faces in the sun with hemisphere ambient,
// the sun's shadow map, and linear fog. The sea displaces its grid into
// waves and takes its facet normals from screen-space derivatives.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
#ifdef INSTANCED
// Per-instance model matrix (locations 3 to 6); instanced meshes are scaled uniformly.
layout(location = 3) in mat4 aModel;
#endif
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
#ifdef SEA
#define uSea 1
#else
uniform int uSea;
#endif
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadowPos;
void main() {
#ifdef INSTANCED
  mat4 model = aModel;
  mat3 normalMat = mat3(aModel);
#else
  mat4 model = uModel;
  mat3 normalMat = uNormalMat;
#endif
  vec4 world = model * vec4(aPos, 1.0);
  if (uSea == 1) {
    world.y += 0.22 * sin(world.x * 0.21 + uTime * 1.1) + 0.16 * sin(world.z * 0.27 + uTime * 1.7)
             + 0.08 * sin((world.x + world.z) * 0.6 + uTime * 2.3);
  }
  vWorld = world.xyz;
  vNormal = normalMat * aNormal;
  vColor = aColor;
  // Looked up a little off the surface along its normal: a surface never
  // shadows itself across a texel (acne stripes), and the depth bias can stay
  // small enough that a figure's shadow still meets its feet.
  vec3 wn = normalize(vNormal);
  vShadowPos = uShadowMatrix * (world + vec4(wn * uShadowNormalOffset, 0.0));
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadowPos;
uniform vec4 uColor;
#ifdef SEA
// The light way's sea: its own program, so no branch of the others costs it anything.
#define uUnlit 0
#define uSea 1
#define uShadowMode SEA_SHADOW
#else
uniform int uUnlit;
uniform int uSea;
#endif
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uFogOn;
uniform sampler2DShadow uShadowMap;
#ifndef SEA
uniform int uShadowMode;
#endif
uniform float uShadowTexel;
out vec4 fragColor;

float Shadow(vec3 n) {
  if (uShadowMode == 0) return 1.0;
  vec3 p = vShadowPos.xyz / vShadowPos.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // A few centimetres in the light's 400 m depth range.
  float bias = 0.00008 + 0.00016 * (1.0 - max(dot(n, -uSunDir), 0.0));
  if (uShadowMode == 1) return texture(uShadowMap, vec3(p.xy, p.z - bias));
  float s = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      s += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - bias));
  return s / 9.0;
}

void main() {
  vec4 base = uColor * vColor;
  vec3 n = normalize(vNormal);
  if (uSea == 1) {
    n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (n.y < 0.0) n = -n;
  } else if (!gl_FrontFacing) {
    n = -n;
  }
  vec3 color = base.rgb;
  if (uUnlit == 0) {
    float diffuse = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    color = base.rgb * (ambient + uSunColor * diffuse * Shadow(n));
    if (uSea == 1) {
      vec3 v = normalize(uCamPos - vWorld);
      vec3 h = normalize(v - uSunDir);
      color += uSunColor * pow(max(dot(n, h), 0.0), 60.0) * 0.6;
      base.a = mix(base.a, 1.0, pow(1.0 - max(dot(n, v), 0.0), 3.0));
    }
  }
  if (uFogOn == 1) {
    float f = clamp((length(vWorld - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor, f);
  }
  fragColor = vec4(color, base.a);
}
)";

// The light way's lit meshes: every face is flat, so a face's light is the
// same at each of its corners and the vertex stage works it out once
// (ambient and sun, already times the colour, and the fog distance). The
// fragment stage only looks up the shadow (none without SHADOW, one tap or
// 3x3 with SOFT) and mixes in the fog. With TWO_SIDED the side seen is only
// known per pixel: the vertex stage hands over the colour and the normal's
// two dot products, and the fragment stage lights the side it sees.
inline constexpr const char* kFastLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
#ifdef INSTANCED
layout(location = 3) in mat4 aModel;
#endif
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform int uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec2 uFog;
uniform int uFogOn;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
// Each output's fourth place carries the fog (unclamped: clamped per pixel,
// exact for a linear ramp); the alpha is the material's (uColor.a): fewer
// values to interpolate, for meshes whose corners are all opaque.
#ifdef TWO_SIDED
out vec4 vBase;
out vec2 vFacing;  // the front side's dot with the sun and normal's y
#else
out vec4 vAmbient;  // what shadow leaves
#endif
#ifdef SHADOW
#ifndef TWO_SIDED
out vec3 vSun;  // what the sun adds where it is not shadowed
#endif
out vec3 vShadowPos;
#endif
void main() {
#ifdef INSTANCED
  mat4 model = aModel;
  mat3 normalMat = mat3(aModel);
#else
  mat4 model = uModel;
  mat3 normalMat = uNormalMat;
#endif
  vec4 world = model * vec4(aPos, 1.0);
  vec3 n = normalize(normalMat * aNormal);
  vec4 base = uColor * aColor;
  float facing = max(dot(n, -uSunDir), 0.0);
#ifdef TWO_SIDED
  vBase = vec4(base.rgb, 0.0);
  vFacing = vec2(dot(n, -uSunDir), n.y);
#else
  if (uUnlit == 1) {
    vAmbient = vec4(base.rgb, 0.0);
#ifdef SHADOW
    vSun = vec3(0.0);
#endif
  } else {
    vAmbient = vec4(base.rgb * mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5), 0.0);
#ifdef SHADOW
    vSun = base.rgb * uSunColor * facing;
#else
    // Never shadowed: the sun goes with the rest, one output less to interpolate.
    vAmbient.rgb += base.rgb * uSunColor * facing;
#endif
  }
#endif
  float fog = uFogOn == 1 ? (length(world.xyz - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001) : 0.0;
#ifdef TWO_SIDED
  vBase.a = fog;
#else
  vAmbient.a = fog;
#endif
#ifdef SHADOW
  // The sun's view is orthographic (w is 1). Looked up off the surface and
  // with the same slope bias as the full shader (two-sided: per pixel).
  vec4 sp = uShadowMatrix * (world + vec4(n * uShadowNormalOffset, 0.0));
#ifdef TWO_SIDED
  vShadowPos = sp.xyz;
#else
  vShadowPos = vec3(sp.xy, sp.z - (0.00008 + 0.00016 * (1.0 - facing)));
#endif
#endif
  gl_Position = uViewProj * world;
}
)";

// Build it with the same TWO_SIDED and SHADOW defines as kFastLitVertex, since the inputs here
// must match its outputs; SOFT matters only to this stage. For two-sided meshes `side` negates
// both dot products, which equals turning the normal: a vFacing.x of -0.6 seen from behind gives
// 0.6. The slope bias is then applied here because it needs that result. One-sided without SHADOW
// adds no sun, as vAmbient already holds it. Corner alpha is not used, so a see-through corner
// would come out with the material's alpha.
inline constexpr const char* kFastLitFragment = R"(#version 330 core
#ifdef TWO_SIDED
in vec4 vBase;
in vec2 vFacing;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
#else
in vec4 vAmbient;
#endif
uniform vec4 uColor;
uniform vec3 uFogColor;
#ifdef SHADOW
#ifndef TWO_SIDED
in vec3 vSun;
#endif
in vec3 vShadowPos;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
#endif
out vec4 fragColor;
void main() {
#ifdef TWO_SIDED
  float side = gl_FrontFacing ? 1.0 : -1.0;
  float facing = max(side * vFacing.x, 0.0);
  vec3 color = vBase.rgb * mix(uAmbGround, uAmbSky, side * vFacing.y * 0.5 + 0.5);
  vec3 sun = vBase.rgb * uSunColor * facing;
  float fog = vBase.a;
#else
  vec3 color = vAmbient.rgb;
  float fog = vAmbient.a;
#endif
#ifdef SHADOW
  vec3 p = vShadowPos;
#ifdef TWO_SIDED
  p.z -= 0.00008 + 0.00016 * (1.0 - facing);
#else
  vec3 sun = vSun;
#endif
  float lit = 1.0;
  if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
#ifdef SOFT
    lit = 0.0;
    for (int x = -1; x <= 1; ++x)
      for (int y = -1; y <= 1; ++y)
        lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z));
    lit /= 9.0;
#else
    lit = texture(uShadowMap, p);
#endif
  }
  color += sun * lit;
#elif defined(TWO_SIDED)
  color += sun;
#endif
  fragColor = vec4(mix(color, uFogColor, clamp(fog, 0.0, 1.0)), uColor.a);
}
)";

// Reads only the position, at the same location as the lit shaders, so a mesh's vertex array
// serves both. The instance matrix also keeps its location, 3 to 6. No wave displacement happens
// here, so a sea grid drawn with it would stay flat. The matrices multiply in another order than
// in the lit shaders, so rounding may differ: don't rely on exactly equal depths between the two.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
#ifdef INSTANCED
layout(location = 3) in mat4 aModel;
#endif
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() {
#ifdef INSTANCED
  gl_Position = uViewProj * aModel * vec4(aPos, 1.0);
#else
  gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
#endif
}
)";

// Nothing to compute: the rasteriser writes depth by itself. There is no discard, so a triangle
// fills its whole area in the depth map whatever its colour's alpha.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Full-screen sky gradient with the sun, from the inverse view-projection.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  // On the far plane: drawn after the opaque scene it shades only what shows.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojecting the pixel onto the near and far planes and subtracting gives the view ray without
// needing the camera position, for orthographic views too. The 0.55 power lifts the zenith colour
// quickly: at h = 0.25 it is already about 47% in. Below the horizon the ground colour is full
// from h = -0.2. The branch on h also keeps pow from a negative base, which GLSL leaves undefined.
// The sun's disc is full within about 1.6 degrees of its centre and gone by 2.3, with the softer
// glow around it.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float h = dir.y;
  vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, 0.55)) : mix(uHorizon, uGround, clamp(-h * 5.0, 0.0, 1.0));
  float s = max(dot(dir, -uSunDir), 0.0);
  c += uSunColor * (smoothstep(0.9992, 0.9996, s) + pow(s, 200.0) * 0.35);
  fragColor = vec4(c, 1.0);
}
)";

// The light way's sky: the view ray is worked out at the corners (points on
// the near and far planes are affine in screen position, so it interpolates
// exactly) and the sun's glow is a power by squaring.
inline constexpr const char* kFastSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Keep the gradient and sun numbers equal to those in kSkyFragment, or the two skies will differ.
// vDir is normalised here and not at the corners, because only the raw difference interpolates
// linearly. The squarings take the power through 2, 4, 8, then 16, 32, 64. Clamping s at 0
// matters: the power is even, so a negative dot product would make a second glow opposite the sun.
inline constexpr const char* kFastSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
  float h = dir.y;
  vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, 0.55)) : mix(uHorizon, uGround, clamp(-h * 5.0, 0.0, 1.0));
  float s = max(dot(dir, -uSunDir), 0.0);
  float s8 = s * s;
  s8 *= s8;
  s8 *= s8;
  float s64 = s8 * s8;
  s64 *= s64;
  s64 *= s64;
  float s200 = s64 * s64 * s64 * s8;  // s^(128 + 64 + 8)
  c += uSunColor * (smoothstep(0.9992, 0.9996, s) + s200 * 0.35);
  fragColor = vec4(c, 1.0);
}
)";

// There is no model matrix, so corners must arrive in world space, with any turning toward the
// camera already done. aUv should run from 0 to 1 across the quad, as the fragment stage centres
// its disc on 0.5.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Draws a soft round dot without a texture. d is 0 at the quad's centre, 1 at the middle of an
// edge and about 1.41 at a corner, so corners are discarded. Alpha is full up to 0.35 and half at
// 0.675. The colour is not multiplied by alpha, so the blend function has to do that.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float d = length(vUv * 2.0 - 1.0);
  float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, d));
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// Copies the scene to the final image, through the colour curves when on.
inline constexpr const char* kPostVertex = kSkyVertex;

// The vertex stage makes one oversized triangle, (-1,-1), (3,-1), (-1,3); clipping leaves vNdc
// from -1 to 1, mapped here to 0 to 1. The table lookup sends 0 to 0.5/256 and 1 to 255.5/256, the
// centres of the first and last entries, so filtering never reaches past the ends. Each channel
// reads its own curve. Saturation comes after the curves: 0 gives grey, 1 leaves the colour as it
// is, and the clamp catches overshoot above 1.
inline constexpr const char* kPostFragment = R"(#version 330 core
in vec2 vNdc;
uniform sampler2D uScene;
uniform sampler2D uLut;
uniform int uCurves;
uniform float uSaturation;
out vec4 fragColor;
void main() {
  vec3 c = texture(uScene, vNdc * 0.5 + 0.5).rgb;
  if (uCurves == 1) {
    // Sample the 256-entry table at texel centres.
    vec3 t = c * (255.0 / 256.0) + 0.5 / 256.0;
    c = vec3(texture(uLut, vec2(t.r, 0.5)).r, texture(uLut, vec2(t.g, 0.5)).g,
             texture(uLut, vec2(t.b, 0.5)).b);
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = clamp(vec3(luma) + (c - vec3(luma)) * uSaturation, 0.0, 1.0);
  }
  fragColor = vec4(c, 1.0);
}
)";

// uProj takes the quads' 2D units to clip space, as Mat4::PixelOrtho does for pixels from the
// bottom left. Every corner has z 0, so depth can't tell quads apart and their drawing order
// decides what is on top.
inline constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uTextured;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uTextured == 1) c *= texture(uTex, vUv);
  fragColor = c;
}
)";

}  // namespace isl::glsl
