// GL drawing. One pass per camera (lowest depth first, each in its viewport): clear or sky,
// opaque meshes grouped by geometry and drawn instanced, then world sprites back to front; the
// UI canvases go over everything. All colours are premultiplied when blended.
#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <unordered_map>

#include "platform/ads.h"
#include "platform/frame_stats.h"
#include "platform/input.h"
#include "platform/interpolation.h"
#include "platform/log.h"
#include "platform/notice.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics/rail.h"
#include "platform/render.h"
#include "platform/render/geometry.h"
#include "platform/picture.h"
#include "platform/render/sprites.h"
#include "platform/render/text.h"
#include "platform/render/textures.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace {
// Lighting is worked out per vertex (diffuse from the sun, hemisphere ambient, a little shine,
// linear fog): faces of these meshes are flat or gently curved, and the fragments stay cheap
// enough for a software rasteriser.
const char* kMeshVs = R"(#version 330 core
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec4 aColor;
layout(location=3) in vec4 iM0;
layout(location=4) in vec4 iM1;
layout(location=5) in vec4 iM2;
layout(location=6) in vec4 iM3;
layout(location=7) in vec4 iColor;
layout(location=8) in float iUnlit;
layout(location=9) in vec3 iN0;
layout(location=10) in vec3 iN1;
layout(location=11) in vec3 iN2;
layout(location=12) in vec2 aUv;
layout(location=13) in float iMaterial;
layout(location=14) in vec3 iScale;  // the lengths of the model's axes
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec2 uFog;
uniform float uFogScale;  // 1 / (fog end - fog start), 0 without fog
out vec3 vColor;
out vec3 vSun;
out float vFog;
out vec2 vMatUv;
flat out float vMat;
#ifdef TEXTURED
out vec2 vUv;
out float vSlope;
#endif
#ifdef SHADOW
uniform mat4 uShadowVP;
out vec3 vShadow;
#endif
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(iN0, iN1, iN2) * aNormal);
  vec3 base = aColor.rgb * iColor.rgb;
  // The vertex alpha carries the surface: below half unlit (batched vertices carry the flag
  // there), else 255 minus its material, where 0 takes the instance's material.
  float a = aColor.a * 255.0;
  bool unlit = iUnlit > 0.5 || a < 127.5;
  float own = 255.0 - a;
  float mat = unlit ? 0.0 : (own > 0.5 ? own : iMaterial);
  // Steel and paint shine; stone, wood and leaves hardly do.
  float gloss = mat == 4.0 ? 0.55 : mat == 6.0 ? 0.22 : (mat == 1.0 || mat == 2.0 || mat == 7.0 || mat == 10.0) ? 0.03 : 0.12;
  float hard = mat == 4.0 ? 40.0 : 24.0;
  vec3 l = -uLightDir;
  float diff = max(dot(n, l), 0.0);
  vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
  vec3 toEye = uCamPos - w.xyz;
  float d = length(toEye);
  vec3 v = toEye / max(d, 1e-6);
  float shine = pow(max(dot(n, normalize(l + v)), 0.0), hard) * gloss * step(0.0001, diff);
  vColor = unlit ? base : base * amb;
  vSun = unlit ? vec3(0.0) : base * uLightColor * diff + uLightColor * shine;
  vFog = clamp((d - uFog.x) * uFogScale, 0.0, 1.0);
  // Surface coordinates in metres: a scaled unit shape stretches its own by its scale.
  vec3 an = abs(aNormal);
  vec3 sc = iScale;
  vec2 s2 = an.x > an.y && an.x > an.z ? sc.zy : (an.y > an.z ? sc.xz : sc.xy);
  vMatUv = aUv * s2 * 0.5;  // a material's picture covers 2 m
  vMat = mat;
#ifdef TEXTURED
  // The ground repeats its picture every 12 m; the slope brings out bare earth.
  vUv = w.xz / 12.0;
  vSlope = 1.0 - n.y;
#endif
#ifdef SHADOW
  vShadow = (uShadowVP * w).xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProj * w;
})";

const char* kMeshFs = R"(#version 330 core
in vec3 vColor;
in vec3 vSun;
in float vFog;
in vec2 vMatUv;
flat in float vMat;
uniform vec3 uFogColor;
uniform sampler2DArray uMaterials;
uniform float uMaterialsOn;
out vec4 frag;
#ifdef TEXTURED
in vec2 vUv;
in float vSlope;
uniform sampler2D uGround;
#endif
#ifdef SHADOW
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
void main() {
  float lit = 1.0;
#ifdef SHADOW
  // Outside the map's box everything is in the sun.
  lit = texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0)));
#endif
  vec3 c = vColor + vSun * lit;
#ifdef TEXTURED
  vec4 t = texture(uGround, vUv);
  float earth = clamp((vSlope - 0.1) * 5.0, 0.0, 1.0);
  c *= mix(t.rgb, t.aaa * vec3(1.08, 0.9, 0.72), earth) * 2.0;
#endif
  if (vMat > 0.5 && uMaterialsOn > 0.5) c *= texture(uMaterials, vec3(vMatUv, vMat - 1.0)).rgb * 2.0;
  frag = vec4(mix(c, uFogColor, vFog), 1.0);
}
)";

// Depth seen from the sun, for the shadow map.
const char* kDepthVs = R"(#version 330 core
layout(location=0) in vec3 aPos;
layout(location=3) in vec4 iM0;
layout(location=4) in vec4 iM1;
layout(location=5) in vec4 iM2;
layout(location=6) in vec4 iM3;
uniform mat4 uShadowVP;
void main() { gl_Position = uShadowVP * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); })";

const char* kDepthFs = R"(#version 330 core
void main() {})";

// The same shader source with a line of definitions after its version line.
std::string variant(const char* src, const char* defines) {
  std::string s = src;
  size_t eol = s.find('\n');
  return s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}

constexpr int kSkyCells = 24;       // the sky's grid, N in its shader
constexpr int kHillSegments = 144;  // the hills' quads round the horizon, N in theirs

// The sky is a coarse grid over the viewport whose vertices carry the gradient colour and the
// sun's wide glow: the fragments only interpolate and mark the sun's disc, which keeps a
// software rasteriser fast.
const char* kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;
out vec3 vDir;
const int N = 24;
void main() {
  // Drawn indexed: vertex i is corner (i % (N + 1), i / (N + 1)) of the grid.
  int qx = gl_VertexID % (N + 1), qy = gl_VertexID / (N + 1);
  vec2 p = vec2(qx, qy) / float(N) * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
  vColor = d.y > 0.0 ? mix(uHorizon, uTop, pow(d.y, 0.55)) : mix(uHorizon, uGround, clamp(-d.y * 5.0, 0.0, 1.0));
  vColor += uSunColor * (pow(max(dot(d, uSunDir), 0.0), 40.0) * 0.35);
  vDir = d;
  gl_Position = vec4(p, 1.0, 1.0);  // at the far plane: drawn only where nothing stands
})";

const char* kSkyFs = R"(#version 330 core
in vec3 vColor;
in vec3 vDir;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform sampler2D uClouds;
uniform vec2 uCloudDrift;
uniform float uCloudsOn;
out vec4 frag;
void main() {
  vec3 d = normalize(vDir);
  float disc = smoothstep(0.9991, 0.9995, dot(d, uSunDir));
  vec3 c = mix(vColor, uSunColor, disc);
  // Clouds on a layer high over the world, drifting with the wind; they thin out towards the
  // horizon, where the layer would be seen edge on.
  if (uCloudsOn > 0.5 && d.y > 0.02) {
    vec4 t = texture(uClouds, d.xz / (d.y + 0.12) * 0.22 + uCloudDrift);
    float k = t.a * smoothstep(0.02, 0.22, d.y);
    c = mix(c, t.rgb * (0.72 + 0.28 * uSunColor), k * 0.92);
  }
  frag = vec4(c, 1.0);
})";

// Distant hills all round the horizon, a ring that stays with the eye and is drawn over the sky
// before anything else, so every mesh stands in front of it. Their tops and feet fade into the
// haze; a farther, paler range shows between the nearer ridges.
const char* kHillsVs = R"(#version 330 core
uniform mat4 uViewRot;  // projection times the view's rotation alone
uniform float uRadius;
uniform vec3 uRidge;
uniform vec3 uHaze;
out vec3 vColor;
const int N = 144;
float ridge(float a, float far) {
  if (far > 0.5)
    return 0.05 + 0.022 * sin(a * 2.0 + 0.7) + 0.014 * sin(a * 5.0 + 2.9) + 0.006 * sin(a * 13.0 + 1.1);
  float h = 0.028 + 0.02 * sin(a * 3.0 + 1.3) + 0.014 * sin(a * 7.0 + 0.4) + 0.007 * sin(a * 17.0 + 2.1) +
            0.003 * sin(a * 43.0);
  return max(h, 0.004);
}
void main() {
  // Drawn indexed: each range has N + 1 columns of a foot and a top vertex.
  int range = gl_VertexID / ((N + 1) * 2), v = gl_VertexID % ((N + 1) * 2);  // range 0 far, 1 near
  float a = float(v / 2) / float(N) * 6.2831853;
  float far = range == 0 ? 1.0 : 0.0;
  bool top = v % 2 == 1;
  float r = uRadius * (far > 0.5 ? 1.0 : 0.96);
  vec3 p = vec3(cos(a) * r, (top ? ridge(a, far) : -0.03) * r, sin(a) * r);
  float haze = far > 0.5 ? 0.72 : 0.5;
  vColor = top ? mix(uRidge, uHaze, haze) : uHaze;
  gl_Position = uViewRot * vec4(p, 1.0);
  gl_Position.z = gl_Position.w * 0.9999995;  // behind every mesh, in front of the sky
})";

const char* kHillsFs = R"(#version 330 core
in vec3 vColor;
out vec4 frag;
void main() { frag = vec4(vColor, 1.0); })";

const char* kQuadVs = R"(#version 330 core
layout(location=0) in vec3 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
uniform mat4 uProj;
// The colour before the texture coordinates: llvmpipe's fast path for a textured, coloured quad
// reads them in this order (the other way round it multiplies by the coordinates).
out vec4 vColor;
out vec2 vUv;
void main() {
  vUv = aUv;
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);
  gl_Position = uProj * vec4(aPos, 1.0);
})";

// A quad samples an RGBA texture, a text's coverage (ALPHA_TEX) or nothing at all (SOLID: the
// sprite is white wherever it would be sampled, so the colour alone is the same picture); COPY
// takes the texture as it is (the scaled world stretched over the frame).
const char* kQuadFs = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 frag;
void main() {
#if defined(SOLID)
  frag = vColor;
#elif defined(COPY)
  frag = texture(uTex, vUv);
#elif defined(ALPHA_TEX)
  frag = vec4(texture(uTex, vUv).r) * vColor;
#else
  frag = texture(uTex, vUv) * vColor;
#endif
})";

unsigned compile(GLenum type, const char* src) {
  unsigned s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    LOG_ERROR("shader does not compile: {}", log);
  }
  return s;
}

// Uniform locations by program, each looked up once: a frame sets some fifty of them. A new
// program may take the name of one deleted before, and starts with none.
std::unordered_map<unsigned, std::vector<std::pair<std::string, int>>>& uniformLocations() {
  static std::unordered_map<unsigned, std::vector<std::pair<std::string, int>>> m;
  return m;
}

unsigned program(const char* vs, const char* fs) {
  unsigned p = glCreateProgram();
  uniformLocations().erase(p);
  unsigned a = compile(GL_VERTEX_SHADER, vs), b = compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, a);
  glAttachShader(p, b);
  glLinkProgram(p);
  glDeleteShader(a);
  glDeleteShader(b);
  int ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    LOG_ERROR("shader program does not link: {}", log);
    return 0;
  }
  return p;
}

// The mesh shader with a line of definitions (ground texture, shadow lookup).
unsigned meshVariant(const char* defines) {
  return program(variant(kMeshVs, defines).c_str(), variant(kMeshFs, defines).c_str());
}

int loc(unsigned p, const char* n) {
  auto& known = uniformLocations()[p];
  for (const auto& [name, at] : known)
    if (name == n) return at;
  int at = glGetUniformLocation(p, n);
  known.emplace_back(n, at);
  return at;
}
// Which segments of the hills' ring (kHillsVs, with `rot` and `radius` as its uniforms) may
// reach into the view: those whose corners do not all lie beyond one side of it. A segment lies
// within the box of its corners at both radii, from its feet up to above the highest ridge; a
// small margin keeps the shader's own rounding from dropping one that shows.
std::vector<uint8_t> hillsShown(kHillSegments);
const std::vector<uint8_t>& hillsSegments(const Mat4& rot, float radius, bool cull) {
  for (int seg = 0; seg < kHillSegments; ++seg) {
    if (!cull) {
      hillsShown[size_t(seg)] = 1;
      continue;
    }
    int outside[4] = {0, 0, 0, 0};  // corners beyond x = w, x = -w, y = w, y = -w
    for (int k = 0; k < 8; ++k) {
      float a = float(seg + (k & 1)) / float(kHillSegments) * 6.2831853f;
      float r = radius * ((k & 2) ? 0.96f : 1.f);
      Vec4 c = rot * Vec4(std::cos(a) * r, ((k & 4) ? 0.1f : -0.03f) * r, std::sin(a) * r, 1);
      float m = std::fabs(c.w) * 0.02f + 1e-3f * radius;
      outside[0] += c.x > c.w + m;
      outside[1] += c.x < -c.w - m;
      outside[2] += c.y > c.w + m;
      outside[3] += c.y < -c.w - m;
    }
    hillsShown[size_t(seg)] = !(outside[0] == 8 || outside[1] == 8 || outside[2] == 8 || outside[3] == 8);
  }
  return hillsShown;
}

void setVec3(unsigned p, const char* n, Vec3 v) { glUniform3f(loc(p, n), v.x, v.y, v.z); }
void setColor(unsigned p, const char* n, const Color& c, float k = 1) { glUniform3f(loc(p, n), c.r * k, c.g * k, c.b * k); }

// One walk over the scene a frame finds everything that draws.
void scanScene(GlRenderer::SceneLists& out) {
  out.cameras.clear();
  out.meshes.clear();
  out.sprites.clear();
  out.particles.clear();
  out.sun = nullptr;
  out.settings = nullptr;
  // The engine keeps these lists while the world stays as it is: no walk over every object.
  for (MeshRenderer* m : World::findObjectsOfType<MeshRenderer>(false))
    if (m->enabled()) out.meshes.push_back(m);
  for (SpriteRenderer* sp : World::findObjectsOfType<SpriteRenderer>(false))
    if (sp->enabled()) out.sprites.push_back(sp);
  for (ParticleSystem* ps : World::findObjectsOfType<ParticleSystem>(false))
    if (ps->enabled() && ps->count() && !ps->inCanvas()) out.particles.push_back(ps);
  for (Camera* cam : World::findObjectsOfType<Camera>(false))
    if (cam->enabled()) out.cameras.push_back(cam);
  for (Light* l : World::findObjectsOfType<Light>(false))
    if (l->enabled() && l->type == LightType::Directional) {
      out.sun = l;
      break;
    }
  for (RenderSettings* r : World::findObjectsOfType<RenderSettings>(false))
    if (r->enabled()) {
      out.settings = r;
      break;
    }
  std::stable_sort(out.cameras.begin(), out.cameras.end(), [](Camera* x, Camera* y) { return x->depth < y->depth; });
}

struct PixelRect {
  int x, y, w, h;
};

PixelRect viewportOf(const Camera& cam, int w, int h) {
  return {int(cam.rect.x * float(w)), int(cam.rect.y * float(h)), std::max(1, int(cam.rect.z * float(w))),
          std::max(1, int(cam.rect.w * float(h)))};
}

// A camera whose viewport a later camera clears wholly draws nothing that stays on screen.
bool overdrawnLater(const std::vector<Camera*>& cams, size_t i, int w, int h) {
  PixelRect a = viewportOf(*cams[i], w, h);
  for (size_t j = i + 1; j < cams.size(); ++j) {
    if (cams[j]->clearFlags == CameraClear::DepthOnly) continue;
    PixelRect b = viewportOf(*cams[j], w, h);
    if (b.x <= a.x && b.y <= a.y && b.x + b.w >= a.x + a.w && b.y + b.h >= a.y + a.h) return true;
  }
  return false;
}

// Linear filtering of the bound texture's one level, clamped at its edges. Set before the image
// is given: with a mipmap filter in place (GL's default) the driver lays out room for a whole
// chain of levels that would never be used.
void singleLevelFiltering() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
}  // namespace

// The ground, the clouds and the materials with their mipmaps, ready to upload.
struct GlRenderer::WorldPictures {
  int groundSize = 0, cloudSize = 0, materialSize = 0, materialLayers = 0;
  std::vector<std::vector<uint8_t>> ground, clouds, materials;  // materials: every layer of a level
};

void GlRenderer::paintWorld() {
  if (worldPaint_.valid() || worldReady_) return;
  worldPaint_ = std::async(std::launch::async, [] {
    auto w = std::make_shared<WorldPictures>();
    SurfaceTexture ground = groundTexture(), clouds = cloudTexture();
    w->groundSize = ground.size;
    w->ground = mipLevels(std::move(ground.rgba), ground.size, ground.size);
    w->cloudSize = clouds.size;
    w->clouds = mipLevels(std::move(clouds.rgba), clouds.size, clouds.size);
    std::vector<SurfaceTexture> layers = materialTextures();
    w->materialSize = layers.empty() ? 1 : layers[0].size;
    w->materialLayers = int(layers.size());
    for (SurfaceTexture& t : layers) {
      auto chain = mipLevels(std::move(t.rgba), t.size, t.size);
      w->materials.resize(chain.size());
      for (size_t k = 0; k < chain.size(); ++k)
        w->materials[k].insert(w->materials[k].end(), chain[k].begin(), chain[k].end());
    }
    return w;
  });
}

bool GlRenderer::ensureWorld() {
  if (worldReady_) return meshProg_ && skyProg_;
  paintWorld();
  worldReady_ = true;
  if (beforeWorld_) beforeWorld_();
  meshProg_ = program(kMeshVs, kMeshFs);
  groundProg_ = meshVariant("#define TEXTURED\n");
  skyProg_ = program(kSkyVs, kSkyFs);
  hillsProg_ = program(kHillsVs, kHillsFs);
  std::shared_ptr<WorldPictures> w = worldPaint_.get();
  auto upload2D = [](unsigned& tex, int size, const std::vector<std::vector<uint8_t>>& levels) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    for (size_t k = 0; k < levels.size(); ++k)
      glTexImage2D(GL_TEXTURE_2D, GLint(k), GL_RGBA8, std::max(1, size >> k), std::max(1, size >> k), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, levels[k].data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  };
  // The ground's picture and the clouds, filtered through their mipmaps.
  upload2D(groundTex_, w->groundSize, w->ground);
  upload2D(cloudTex_, w->cloudSize, w->clouds);
  // The materials' pictures in the layers of one array.
  glGenTextures(1, &materialTex_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, materialTex_);
  for (size_t k = 0; k < w->materials.size(); ++k)
    glTexImage3D(GL_TEXTURE_2D_ARRAY, GLint(k), GL_RGBA8, std::max(1, w->materialSize >> k),
                 std::max(1, w->materialSize >> k), w->materialLayers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 w->materials[k].data());
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (!meshProg_ || !skyProg_) LOG_ERROR("the world cannot be drawn: its shaders do not build");
  return meshProg_ && skyProg_;
}

bool GlRenderer::ensureShadowPrograms() {
  if (!shadowProgramsTried_) {
    shadowProgramsTried_ = true;
    shadowedMeshProg_ = meshVariant("#define SHADOW\n");
    shadowedGroundProg_ = meshVariant("#define TEXTURED\n#define SHADOW\n");
    depthProg_ = program(kDepthVs, kDepthFs);
    if (!depthProg_ || !shadowedMeshProg_ || !shadowedGroundProg_) LOG_ERROR("the shadow shaders do not build; shadows are off");
  }
  return depthProg_ && shadowedMeshProg_ && shadowedGroundProg_;
}

bool GlRenderer::init() {
  quadProg_ = program(kQuadVs, kQuadFs);
  textProg_ = program(kQuadVs, variant(kQuadFs, "#define ALPHA_TEX\n").c_str());
  solidProg_ = program(kQuadVs, variant(kQuadFs, "#define SOLID\n").c_str());
  copyProg_ = program(kQuadVs, variant(kQuadFs, "#define COPY\n").c_str());
  if (!quadProg_ || !textProg_ || !solidProg_) return false;

  glGenVertexArrays(1, &skyVao_);
  {
    // The hills' two rings of quads, then the sky's grid: each corner shaded once.
    std::vector<uint16_t> idx;
    const int corner[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int range = 0; range < 2; ++range)
      for (int seg = 0; seg < kHillSegments; ++seg)
        for (auto& c : corner) idx.push_back(uint16_t(range * (kHillSegments + 1) * 2 + (seg + c[0]) * 2 + c[1]));
    for (int q = 0; q < kSkyCells * kSkyCells; ++q)
      for (auto& c : corner) idx.push_back(uint16_t((q / kSkyCells + c[1]) * (kSkyCells + 1) + q % kSkyCells + c[0]));
    glGenBuffers(1, &skyIbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
  }
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glGenBuffers(1, &instVbo_);
  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteVbo_);
  glGenVertexArrays(1, &batchVao_);
  glGenBuffers(1, &batchVbo_);
  glGenBuffers(1, &batchIbo_);
  glBindVertexArray(batchVao_);
  glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(12);
  glVertexAttribPointer(12, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glBindVertexArray(0);

  // The atlas with its mipmaps as it keeps them (premultiplied, made on the CPU).
  SpriteAtlas& atlas = SpriteAtlas::get();
  if (onAtlas_) onAtlas_();
  glGenTextures(1, &atlas.glTexture);
  glBindTexture(GL_TEXTURE_2D, atlas.glTexture);
  const std::shared_ptr<const SpriteAtlas::Levels> levels = atlas.takeTextureLevels();
  // Blue-first, as the software rasteriser's fast path samples a single level (the atlas hands
  // the levels over in that order).
  for (size_t k = 0; k < levels->size(); ++k)
    glTexImage2D(GL_TEXTURE_2D, GLint(k), GL_RGBA, std::max(1, atlas.width() >> k), std::max(1, atlas.height() >> k),
                 0, GL_BGRA, GL_UNSIGNED_BYTE, (*levels)[k].data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenSamplers(1, &oneLevelSampler_);
  glSamplerParameteri(oneLevelSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(oneLevelSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(oneLevelSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(oneLevelSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlas.releasePixels();
  TextCache::get().releaseTexture = [](unsigned t) { glDeleteTextures(1, &t); };
  int maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A software rasteriser pays for every sample in frame time and in memory (some 20 MB at
  // 1280x720): there frames and still pictures go without multisampling unless the setting
  // `render_msaa_software` asks for it; sprites and texts are smooth through filtering anyway.
  std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  software_ = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
              renderer.find("Software") != std::string::npos;
  maxSamples_ = maxSamples;
  samples_ = wantedSamples();
  LOG_INFO("drawing with {} ({} samples)", renderer, samples_);
  return true;
}

void GlRenderer::shutdown() {
  for (auto& [k, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  TextCache::get().clear();
  TextCache::get().releaseTexture = nullptr;
  SpriteAtlas& atlas = SpriteAtlas::get();
  if (atlas.glTexture) glDeleteTextures(1, &atlas.glTexture);
  atlas.glTexture = 0;
  if (oneLevelSampler_) glDeleteSamplers(1, &oneLevelSampler_);
  frameTarget_.release();
  worldTarget_.release();
  glDeleteBuffers(1, &quadVbo_);
  glDeleteBuffers(1, &instVbo_);
  glDeleteBuffers(1, &batchVbo_);
  glDeleteBuffers(1, &batchIbo_);
  glDeleteBuffers(1, &spriteVbo_);
  glDeleteVertexArrays(1, &spriteVao_);
  glDeleteVertexArrays(1, &batchVao_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &skyIbo_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteProgram(meshProg_);
  glDeleteProgram(hillsProg_);
  glDeleteProgram(groundProg_);
  glDeleteProgram(shadowedMeshProg_);
  glDeleteProgram(shadowedGroundProg_);
  glDeleteProgram(depthProg_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowInstVbo_) glDeleteBuffers(1, &shadowInstVbo_);
  if (groundTex_) glDeleteTextures(1, &groundTex_);
  if (materialTex_) glDeleteTextures(1, &materialTex_);
  if (cloudTex_) glDeleteTextures(1, &cloudTex_);
  glDeleteProgram(skyProg_);
  glDeleteProgram(quadProg_);
  glDeleteProgram(textProg_);
  glDeleteProgram(solidProg_);
  glDeleteProgram(copyProg_);
  if (handedOver_) glDeleteSync(static_cast<GLsync>(handedOver_));
  *this = GlRenderer();
}

// The antialiasing setting is read every frame, so that a change in the settings shows at once.
int GlRenderer::wantedSamples() const {
  int want = software_ ? Settings::getInt("render_msaa_software", 0) : Settings::getInt("render_msaa", 4);
  return std::clamp(want, 0, maxSamples_);
}

void GlRenderer::OffscreenTarget::resize(int width, int height, int sampleCount, const char* failure) {
  if (width == w && height == h && sampleCount == samples && fbo) return;
  w = width;
  h = height;
  samples = sampleCount;
  if (!fbo) {
    glGenFramebuffers(1, &fbo);
    glGenFramebuffers(1, &msFbo);
    glGenTextures(1, &color);
    glGenRenderbuffers(1, &depth);
    glGenRenderbuffers(1, &msColor);
    glGenRenderbuffers(1, &msDepth);
  }
  glBindTexture(GL_TEXTURE_2D, color);
  singleLevelFiltering();
  // Blue-first texels, as a software rasteriser samples on its fast path (an unsized format takes
  // the layout it is given).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  if (samples > 0) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) LOG_ERROR("{}", failure);
  } else {
    // Drawn straight into the texture: no second colour buffer.
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) LOG_ERROR("{}", failure);
}

void GlRenderer::OffscreenTarget::release() {
  if (!fbo) return;
  unsigned fbs[] = {fbo, msFbo}, rbs[] = {depth, msColor, msDepth};
  glDeleteFramebuffers(2, fbs);
  glDeleteRenderbuffers(3, rbs);
  glDeleteTextures(1, &color);
  *this = OffscreenTarget{};
}

void GlRenderer::ensureTargets(int w, int h) {
  samples_ = wantedSamples();
  frameTarget_.resize(w, h, samples_, "the offscreen frame cannot be made");
}

GlRenderer::GpuMesh& GlRenderer::meshFor(const MeshRenderer& mr, const std::string& key) {
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;
  MeshData d = buildMesh(mr);
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(12);
  glVertexAttribPointer(12, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  g.indexType = d.vertices.size() <= 65536 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  g.indexSize = g.indexType == GL_UNSIGNED_SHORT ? 2 : 4;
  uploadIndices(g, d.indices);
  for (int i : {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}) {
    glEnableVertexAttribArray(GLuint(i));
    glVertexAttribDivisor(GLuint(i), 1);
  }
  glBindVertexArray(0);
  g.lo = Vec3(d.vertices.empty() ? 0.f : 1e30f);
  g.hi = Vec3(d.vertices.empty() ? 0.f : -1e30f);
  for (const MeshVertex& v : d.vertices) {
    g.lo = glm::min(g.lo, v.pos);
    g.hi = glm::max(g.hi, v.pos);
  }
  g.parts = d.parts;
  for (const MeshPart& p : g.parts) g.levels = g.levels || p.from > 0 || p.to < 1e30f;
  g.ground = mr.mesh == "terrain";
  g.grid = d.grid;
  g.tileErrors = d.tileErrors;
  if (d.vertices.size() <= 600 && !d.grid) g.cpu = std::move(d);
  return meshes_[key] = g;
}

void GlRenderer::uploadIndices(GpuMesh& g, const std::vector<uint32_t>& indices) {
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  if (g.indexSize == 2) {
    std::vector<uint16_t> narrow(indices.begin(), indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(narrow.size() * 2), narrow.data(), GL_STATIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
  }
  g.count = int(indices.size());
}

// Streams data into a buffer that keeps its storage from frame to frame (a new allocation per
// frame costs a software driver page faults).
// Points every per-instance attribute of the bound vertex array at instance `first` of the bound
// instance buffer (every attribute the mesh's layout reads, used by the shader or not).
void GlRenderer::pointInstanceAttributes(size_t first) {
  size_t base = first * sizeof(Instance);
  auto at = [&](size_t off) { return reinterpret_cast<void*>(base + off); };
  for (int i = 0; i < 4; ++i)
    glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(sizeof(float) * 4 * size_t(i)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
  glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, unlit)));
  for (int i = 0; i < 3; ++i)
    glVertexAttribPointer(GLuint(9 + i), 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, n) + sizeof(float) * 3 * size_t(i)));
  glVertexAttribPointer(13, 1, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, material)));
  glVertexAttribPointer(14, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, scale)));
}

void GlRenderer::upload(unsigned buffer, const void* data, size_t bytes, bool indices) {
  const GLenum target = indices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
  glBindBuffer(target, buffer);
  size_t& cap = capacity_[buffer];
  if (bytes > cap) {
    cap = bytes + bytes / 2;
    glBufferData(target, GLsizeiptr(cap), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

bool GlRenderer::BatchInput::operator==(const BatchInput& o) const {
  return eye == o.eye && viewDir == o.viewDir && viewProj == o.viewProj && ortho == o.ortho && groups == o.groups &&
         instances.size() == o.instances.size() &&
         (instances.empty() || std::memcmp(instances.data(), o.instances.data(), instances.size() * sizeof(Instance)) == 0);
}

void GlRenderer::appendBatch(const GpuMesh& g, const Instance& in, const Vec3& eye, bool ortho, const Vec3& viewDir, const Mat4& vp) {
  Mat4 m;
  std::memcpy(&m[0][0], in.m, sizeof in.m);
  // Only a shape that its box does not show wholly inside the view has triangles to sort out.
  const PlacedBox box(g.lo, g.hi, m);
  bool inside = true;
  for (const Vec4& p : planes_) {
    Vec3 pn(p);
    float reach = std::fabs(glm::dot(pn, box.axes[0])) + std::fabs(glm::dot(pn, box.axes[1])) + std::fabs(glm::dot(pn, box.axes[2]));
    inside = inside && glm::dot(pn, box.centre) + p.w > reach;
  }
  glm::mat3 n;
  std::memcpy(&n[0][0], in.n, sizeof in.n);
  auto b8 = [](float v) { return uint8_t(clamp01(v) * 255.f + 0.5f); };
  uint8_t col[4] = {b8(in.color[0]), b8(in.color[1]), b8(in.color[2]), uint8_t(in.unlit > 0.5f ? 0 : 255)};
  uint8_t instMat = uint8_t(255 - int(in.material));
  // Surface coordinates keep metres: a scaled shape stretches its own by its scale.
  Vec3 sc(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
  const Vec2 axes[3] = {Vec2(sc.z, sc.y), Vec2(sc.x, sc.z), Vec2(sc.x, sc.y)};
  // Every corner is placed once; the rest of a vertex is made when a triangle kept first uses it.
  const auto& verts = g.cpu.vertices;
  batchPos_.resize(verts.size());
  batchSlot_.assign(verts.size(), ~0u);
  for (size_t i = 0; i < verts.size(); ++i) batchPos_[i] = Vec3(m * Vec4(verts[i].pos, 1));
  auto vertex = [&](uint32_t i) {
    if (batchSlot_[i] != ~0u) return batchSlot_[i];
    const MeshVertex& v = verts[i];
    MeshVertex& o = batch_.emplace_back();
    o.pos = batchPos_[i];
    o.normal = n * v.normal;
    for (int c = 0; c < 3; ++c) o.color[c] = uint8_t((v.color[c] * col[c] + 127) / 255);
    o.color[3] = col[3] == 0 ? 0 : v.color[3] != 255 ? v.color[3] : instMat;
    Vec2 s2 = axes[surfaceAxes(v.normal)];
    o.uv[0] = v.uv[0] * s2.x;
    o.uv[1] = v.uv[1] * s2.y;
    return batchSlot_[i] = uint32_t(batch_.size() - 1);
  };
  // A corner counts as beyond a side of the view volume only by a margin that the shader's own
  // rounding of the same product cannot cross.
  auto beyondSide = [](float a, float w) { return w + a < -1e-5f * (std::fabs(a) + std::fabs(w)); };
  const auto& idx = g.cpu.indices;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const uint32_t c[3] = {idx[t], idx[t + 1], idx[t + 2]};
    const Vec3 &p0 = batchPos_[c[0]], &p1 = batchPos_[c[1]], &p2 = batchPos_[c[2]];
    // Triangles facing away from the eye are dropped here rather than by the rasteriser.
    Vec3 face = glm::cross(p1 - p0, p2 - p0);
    if (glm::dot(face, ortho ? viewDir : p0 - eye) >= 0) continue;
    unsigned all = 63, any = 0;
    if (!inside) {
      // Which sides each corner lies beyond: a triangle wholly beyond one shows nothing (it is
      // culled), one that crosses a side goes with those that the rasteriser clips.
      for (uint32_t k : c) {
        Vec4 q = vp * Vec4(batchPos_[k], 1);
        unsigned out = unsigned(beyondSide(q.x, q.w)) | unsigned(beyondSide(-q.x, q.w)) << 1 | unsigned(beyondSide(q.y, q.w)) << 2 |
                       unsigned(beyondSide(-q.y, q.w)) << 3 | unsigned(beyondSide(q.z, q.w)) << 4 | unsigned(beyondSide(-q.z, q.w)) << 5;
        all &= out;
        any |= out;
      }
      if (all && culling_) continue;
    }
    auto& to = any ? batchEdge_ : batchIdx_;
    for (uint32_t k : c) to.push_back(vertex(k));
  }
}

GlRenderer::PlacedBox::PlacedBox(const Vec3& lo, const Vec3& hi, const Mat4& model) {
  centre = Vec3(model * Vec4((lo + hi) * 0.5f, 1));
  Vec3 h = (hi - lo) * 0.5f;
  axes[0] = Vec3(model[0]) * h.x;
  axes[1] = Vec3(model[1]) * h.y;
  axes[2] = Vec3(model[2]) * h.z;
  reach = glm::length(axes[0]) + glm::length(axes[1]) + glm::length(axes[2]);
}

bool GlRenderer::inView(const PlacedBox& b) const {
  for (const Vec4& p : planes_) {
    Vec3 n(p);
    float reach = std::fabs(glm::dot(n, b.axes[0])) + std::fabs(glm::dot(n, b.axes[1])) + std::fabs(glm::dot(n, b.axes[2]));
    if (glm::dot(n, b.centre) + p.w < -reach) return false;
  }
  return true;
}

bool GlRenderer::inView(const Vec3& lo, const Vec3& hi, const Mat4& model) const { return inView(PlacedBox(lo, hi, model)); }

bool GlRenderer::beyond(const Vec3& lo, const Vec3& hi, const Mat4& model, const Vec3& eye, float limit) {
  PlacedBox b(lo, hi, model);
  return glm::distance(b.centre, eye) - b.reach > limit;
}

void GlRenderer::refreshKey(KeyMemo& k, const MeshRenderer& m) {
  const float f[24] = {m.size.x,         m.size.z,         m.gauge,          m.bend,          m.sleeperSpacing,
                       m.color.r,        m.color.g,        m.color.b,        m.sleeperColor.r, m.sleeperColor.g,
                       m.sleeperColor.b, m.ballast,        m.ballastColor.r, m.ballastColor.g, m.ballastColor.b,
                       m.roadWidth,      m.lineWidth,      m.lineDash,       m.roadColor.r,    m.roadColor.g,
                       m.roadColor.b,    m.lineColor.r,    m.lineColor.g,    m.lineColor.b};
  if (!k.key.empty() && k.segments == m.segments && k.version == m.version && k.uid == m.uid &&
      std::memcmp(k.f, f, sizeof f) == 0 && k.mesh == m.mesh && k.sleeperMaterial == m.sleeperMaterial)
    return;
  k.mesh = m.mesh;
  k.sleeperMaterial = m.sleeperMaterial;
  std::memcpy(k.f, f, sizeof f);
  k.segments = m.segments;
  k.version = m.version;
  k.uid = m.uid;
  k.key = meshKey(m);
  ++k.made;
}

const std::string& GlRenderer::keyOf(const MeshRenderer& m) {
  auto it = slotOf_.find(&m);
  KeyMemo& k = it != slotOf_.end() ? slots_[it->second].memo : looseKey_;
  refreshKey(k, m);
  return k.key;
}

void GlRenderer::alignSlots() {
  bool same = slots_.size() == scene_.meshes.size();
  for (size_t i = 0; same && i < slots_.size(); ++i) same = slots_[i].m == scene_.meshes[i];
  if (same) return;
  std::unordered_map<const MeshRenderer*, MeshSlot> old;
  for (MeshSlot& s : slots_) old.emplace(s.m, std::move(s));
  slots_.clear();
  slots_.reserve(scene_.meshes.size());
  slotOf_.clear();
  for (MeshRenderer* m : scene_.meshes) {
    slotOf_.emplace(m, slots_.size());
    auto it = old.find(m);
    if (it != old.end()) {
      slots_.push_back(std::move(it->second));
      old.erase(it);
    } else {
      slots_.emplace_back().m = m;
    }
  }
}

bool GlRenderer::refreshPlacement(MeshSlot& s) {
  const Transform& t = s.m->gameObject()->transform;
  if (s.placedAt == t.version() && std::memcmp(s.size, &s.m->size, sizeof s.size) == 0) return false;
  s.placedAt = t.version();
  std::memcpy(s.size, &s.m->size, sizeof s.size);
  s.world = t.worldMatrix();
  s.boxOf = nullptr;
  return true;
}

int GlRenderer::keyId(const std::string& key) {
  auto [it, added] = keyIds_.emplace(key, int(keys_.size()));
  if (added) keys_.push_back(key);
  return it->second;
}

void GlRenderer::evictMeshes(uint64_t idleFrames) {
  // The slots look their geometry and key ids up again; ids of keys no longer met go.
  ++meshesVersion_;
  keys_.clear();
  keyIds_.clear();
  groups_.clear();
  groupMesh_.clear();
  keyCount_.clear();
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > idleFrames) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::drawCamera(Camera& cam, int w, int h) {
  auto [vx, vy, vw, vh] = viewportOf(cam, w, h);
  glViewport(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  // The draw distance setting (a share of the camera's reach) brings the far plane in, so that
  // what lies beyond is culled, and fog closes in before it, so that nothing pops at the edge.
  float reach = cam.orthographic ? 1.f : std::clamp(float(Settings::getDouble("render_draw_distance", 1.0)), 0.2f, 1.f);
  Mat4 proj = reach < 1 ? glm::perspective(glm::radians(std::clamp(cam.fieldOfView, 1.f, 179.f)), float(vw) / float(vh),
                                           cam.nearClipPlane, std::max(cam.nearClipPlane * 2, cam.farClipPlane * reach))
                        : cam.projectionMatrix(float(vw) / float(vh));
  Mat4 view = cam.viewMatrix(), vp = proj * view;
  RenderSettings* rs = scene_.settings;
  RenderSettings defaults;
  const RenderSettings& env = rs ? *rs : defaults;
  float fogStart = env.fogStart, fogEnd = env.fog ? env.fogEnd : env.fogStart;
  Color fogColor = env.fogColor;
  if (reach < 1) {
    float far = cam.farClipPlane * reach;
    if (!env.fog || fogEnd > far) {
      if (!env.fog) fogColor = env.skyHorizonColor;
      fogEnd = far;
      fogStart = std::min(env.fog ? fogStart : far, far * 0.55f);
    }
  }

  glDepthMask(GL_TRUE);
  if (cam.clearFlags == CameraClear::DepthOnly || (cam.clearFlags == CameraClear::Skybox && !cam.orthographic)) {
    // The sky, drawn after the meshes, paints every pixel that they leave.
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    const Color& bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Opaque meshes, grouped by shared geometry.
  Light* sun = scene_.sun;
  // The groups keep their storage between frames: no large allocations per frame.
  auto& groups = groups_;
  for (auto& list : groups) list.clear();
  std::fill(keyCount_.begin(), keyCount_.end(), 0);
  // The view volume's planes: every mesh (each rail piece, each shape) that lies wholly outside
  // them is left out before any of its vertices reach the rasteriser.
  for (int i = 0; i < 3; ++i) {
    Vec4 row(vp[0][i], vp[1][i], vp[2][i], vp[3][i]), w(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    planes_[i * 2] = w + row;
    planes_[i * 2 + 1] = w - row;
  }
  const Vec3 eye = Interpolation::drawnPosition(cam.transform());
  // Nothing but the ground is drawn beyond the fog's end, where it would show only the fog's
  // colour (the ground goes on to the horizon, where the sky beneath it is not quite that colour).
  const float fogged = fogEnd > fogStart ? fogEnd : 1e30f;
  alignSlots();
  const uint64_t anchors = Interpolation::anchorsVersion();
  const bool moving = Interpolation::anyMoving();
  for (size_t i = 0; i < slots_.size(); ++i) {
    // The meshes lie apart in memory, and each is read whole for its key: the ones a few slots
    // ahead are fetched while this one is worked on, and then their objects' transforms.
    if (i + 8 < slots_.size()) {
      const char* ahead = reinterpret_cast<const char*>(slots_[i + 8].m);
      for (size_t b = 0; b < sizeof(MeshRenderer); b += 64) __builtin_prefetch(ahead + b);
    }
    if (i + 4 < slots_.size()) __builtin_prefetch(&slots_[i + 4].m->gameObject()->transform);
    MeshSlot& s = slots_[i];
    MeshRenderer* m = s.m;
    refreshKey(s.memo, *m);
    if (s.keyed != s.memo.made || s.meshes != meshesVersion_) {
      s.keyed = s.memo.made;
      s.key = keyId(s.memo.key);
      s.g = &meshFor(*m, s.memo.key);
      s.meshes = meshesVersion_;
      s.scaled = meshIsScaled(*m);
      s.boxOf = nullptr;
      if (size_t(s.key) >= groups.size()) {
        groups.resize(size_t(s.key) + 1);
        groupMesh_.resize(size_t(s.key) + 1);
        keyCount_.resize(size_t(s.key) + 1);
      }
      groupMesh_[size_t(s.key)] = s.g;
    }
    ++keyCount_[size_t(s.key)];
    GpuMesh& g = *s.g;
    g.lastUsed = frame_;
    if (s.anchors != anchors) {
      s.anchor = Interpolation::anchorOf(*m->gameObject());
      s.anchors = anchors;
    }
    refreshPlacement(s);
    // What physics moves is drawn between its steps, and placed afresh every frame.
    const bool blended = s.anchor && moving;
    Mat4 model = blended ? Interpolation::drawnMatrix(s.world, s.anchor) : s.world;
    if (s.scaled) model = glm::scale(model, m->size);
    PlacedBox fresh;
    if (blended) {
      fresh = PlacedBox(g.lo, g.hi, model);
    } else if (s.boxOf != &g) {
      s.box = PlacedBox(g.lo, g.hi, model);
      s.boxOf = &g;
    }
    const PlacedBox& box = blended ? fresh : s.box;
    const float reach = m->drawDistance > 0 ? std::min(fogged, m->drawDistance) : fogged;
    if (!g.ground && glm::distance(box.centre, eye) - box.reach > reach) continue;
    if (culling_ && !inView(box)) continue;
    Instance in;
    std::memcpy(in.m, &model[0][0], sizeof in.m);
    Color c = meshHasOwnColours(*m) ? Color(1, 1, 1, 1) : m->color;
    in.color[0] = c.r;
    in.color[1] = c.g;
    in.color[2] = c.b;
    in.color[3] = 1;
    in.unlit = m->unlit ? 1.f : 0.f;
    in.material = float(materialByName(m->material));
    // The normal matrix and the axes' scale once per instance, not once per vertex.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(in.n, &nm[0][0], sizeof in.n);
    for (int k = 0; k < 3; ++k) in.scale[k] = glm::length(Vec3(model[k]));
    groups[size_t(s.key)].push_back(in);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Meshes wind counter-clockwise seen from outside; the view's z flip mirrors that on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  if (!groups.empty()) {
    bool shadowed = shadowOn_ && shadowedMeshProg_ && shadowedGroundProg_;
    unsigned plainProg = shadowed ? shadowedMeshProg_ : meshProg_;
    unsigned groundProg = shadowed ? shadowedGroundProg_ : groundProg_;
    for (unsigned prog : {groundProg, plainProg}) {
      if (!prog) continue;  // a ground shader that did not build: the ground goes plain
      glUseProgram(prog);
      if (shadowed) {
        glUniformMatrix4fv(loc(prog, "uShadowVP"), 1, GL_FALSE, &shadowVP_[0][0]);
        glUniform1i(loc(prog, "uShadowMap"), 2);
      }
      glUniformMatrix4fv(loc(prog, "uViewProj"), 1, GL_FALSE, &vp[0][0]);
      Vec3 dir = sun ? glm::normalize(sun->transform().forward()) : glm::normalize(Vec3(-0.4f, -1, 0.5f));
      setVec3(prog, "uLightDir", dir);
      setColor(prog, "uLightColor", sun ? sun->color : Color(1, 1, 1, 1), sun ? sun->intensity : 0.9f);
      setColor(prog, "uAmbSky", env.ambientColor, env.ambientIntensity);
      setColor(prog, "uAmbGround", env.ambientColor, env.ambientIntensity * 0.55f);
      setVec3(prog, "uCamPos", Interpolation::drawnPosition(cam.transform()));
      setColor(prog, "uFogColor", fogColor);
      glUniform2f(loc(prog, "uFog"), fogStart, fogEnd);
      glUniform1f(loc(prog, "uFogScale"), fogEnd > fogStart ? 1.f / (fogEnd - fogStart) : 0.f);
      if (prog == groundProg) glUniform1i(loc(prog, "uGround"), 1);
      glUniform1i(loc(prog, "uMaterials"), 3);
      glUniform1f(loc(prog, "uMaterialsOn"), textured_ ? 1.f : 0.f);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, groundTex_);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D_ARRAY, materialTex_);
    if (shadowed) {
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, shadowTex_);
    }
    glActiveTexture(GL_TEXTURE0);
    unsigned bound = plainProg;
    // Small meshes in numbers (boxes, posts, trees) are merged into one pre-transformed batch:
    // one draw instead of many instances, which a software rasteriser handles far faster.
    Vec3 viewDir = Interpolation::drawnRotation(cam.transform()) * Vec3(0, 0, 1);
    auto dist2 = [&](const Instance& i) {
      Vec3 d = Vec3(i.m[12], i.m[13], i.m[14]) - eye;
      return glm::dot(d, d);
    };
    auto nearFirst = [&](std::vector<Instance>& list) {
      std::sort(list.begin(), list.end(), [&](const Instance& a, const Instance& b) { return dist2(a) < dist2(b); });
    };
    // Whether a mesh merges into the batch goes by its instances in the whole scene, not in
    // view: the same mesh then always goes the same way and looks the same to the last bit.
    auto batched = [&](const GpuMesh& g, int key) {
      return !g.cpu.vertices.empty() && !g.levels && keyCount_[size_t(key)] > 1;
    };
    // Detail goes by distance in the reference view: a view with more pixels per degree holds
    // it farther out; an orthographic view draws the nearest level everywhere.
    const float focalPx = float(vh) * 0.5f / std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.f, 179.f)) * 0.5f);
    const float distanceScale = cam.orthographic ? 0.f : kReferenceFocalPx / focalPx;
    BatchInput& next = batchNext_;
    next.groups.clear();
    next.instances.clear();
    next.eye = eye;
    next.viewDir = viewDir;
    next.viewProj = vp;
    next.ortho = cam.orthographic;
    inst_.clear();
    std::vector<std::pair<GpuMesh*, size_t>> instanced;  // mesh, first instance in inst_
    // Meshes draw in the order of their keys, whatever else the view holds: where two surfaces
    // meet at one depth (the seams of neighbouring ballast beds) the same one always wins.
    drawOrder_.clear();
    for (size_t k = 0; k < groups.size(); ++k)
      if (!groups[k].empty()) drawOrder_.push_back(int(k));
    std::sort(drawOrder_.begin(), drawOrder_.end(), [&](int a, int b) { return keys_[size_t(a)] < keys_[size_t(b)]; });
    for (int key : drawOrder_) {
      auto& list = groups[size_t(key)];
      GpuMesh& g = *groupMesh_[size_t(key)];
      if (batched(g, key)) {
        next.groups.emplace_back(keys_[size_t(key)], list.size());
        next.instances.insert(next.instances.end(), list.begin(), list.end());
        continue;
      }
      nearFirst(list);
      instanced.push_back({&g, inst_.size()});
      inst_.insert(inst_.end(), list.begin(), list.end());
    }
    bool rebuild = !(next == batchBuilt_);
    if (rebuild) {
      batch_.clear();
      batchIdx_.clear();
      batchEdge_.clear();
      for (int key : drawOrder_) {
        auto& list = groups[size_t(key)];
        GpuMesh& g = *groupMesh_[size_t(key)];
        if (!batched(g, key)) continue;
        nearFirst(list);
        for (const Instance& in : list) appendBatch(g, in, eye, cam.orthographic, viewDir, vp);
      }
      // Those that cross the view's edges go last, together: a software rasteriser sends every
      // run of vertices that holds one of them down its far slower clipping path.
      batchIdx_.insert(batchIdx_.end(), batchEdge_.begin(), batchEdge_.end());
      std::swap(batchBuilt_, batchNext_);
    }
    if (!inst_.empty()) upload(instVbo_, inst_.data(), inst_.size() * sizeof(Instance));
    // Near things first, so that the early depth test spares the fragments they hide: the merged
    // batch (the trains, the dressing) and the instanced meshes, then the ground, which loses
    // every tie with what stands on it.
    if (!batchIdx_.empty()) {
      if (bound != plainProg) glUseProgram(bound = plainProg);
      glBindVertexArray(batchVao_);
      if (rebuild) {
        upload(batchVbo_, batch_.data(), batch_.size() * sizeof(MeshVertex));
        upload(batchIbo_, batchIdx_.data(), batchIdx_.size() * sizeof(uint32_t), true);
      }
      // The instance attributes stand at identity: the vertices are already in the world.
      glVertexAttrib4f(3, 1, 0, 0, 0);
      glVertexAttrib4f(4, 0, 1, 0, 0);
      glVertexAttrib4f(5, 0, 0, 1, 0);
      glVertexAttrib4f(6, 0, 0, 0, 1);
      glVertexAttrib4f(7, 1, 1, 1, 1);
      glVertexAttrib1f(8, 0);
      glVertexAttrib3f(9, 1, 0, 0);
      glVertexAttrib3f(10, 0, 1, 0);
      glVertexAttrib3f(11, 0, 0, 1);
      glVertexAttrib1f(13, 0);  // each batched vertex carries its material
      glVertexAttrib3f(14, 1, 1, 1);  // and its surface coordinates in metres
      glDrawElements(GL_TRIANGLES, GLsizei(batchIdx_.size()), GL_UNSIGNED_INT, nullptr);
      counted(int64_t(batchIdx_.size() / 3));
      handOver();
    }
    auto drawInstanced = [&](bool groundPass) {
      for (size_t k = 0; k < instanced.size(); ++k) {
        GpuMesh& g = *instanced[k].first;
        if (g.ground != groundPass) continue;
        size_t first = instanced[k].second, count = (k + 1 < instanced.size() ? instanced[k + 1].second : inst_.size()) - first;
        unsigned want = g.ground && textured_ && groundProg ? groundProg : plainProg;
        if (want != bound) glUseProgram(bound = want);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instVbo_);
        pointInstanceAttributes(first);
        if (g.grid > 0) {
          // A terrain: its tiles at the levels the eye's distance asks for (whatever is culled,
          // so that an edge looks the same with culling and without), those in view drawn.
          for (size_t i = first; i < first + count; ++i) {
            if (i > first) pointInstanceAttributes(i);
            Mat4 model;
            std::memcpy(&model[0][0], inst_[i].m, sizeof inst_[i].m);
            Vec3 local = Vec3(glm::inverse(model) * Vec4(eye, 1));
            size_t tiles = g.parts.size();
            tileLevels_.resize(tiles);
            tileDrawn_.resize(tiles);
            for (size_t t = 0; t < tiles; ++t) {
              const MeshPart& part = g.parts[t];
              float dist = partDistance(part, local);
              float fog = fogEnd > fogStart ? (dist - fogStart) / (fogEnd - fogStart) : 0.f;
              int level = terrainLevel(dist * distanceScale, &g.tileErrors[t * kTerrainLevels], fog);
              tileLevels_[t] = uint8_t(std::min(level, terrainMaxLevel(g.grid, int(t))));
              tileDrawn_[t] = !culling_ || inView(part.lo, part.hi, model);
            }
            if (tileLevels_ != g.tileLevels || tileDrawn_ != g.tileDrawn) {
              tileIndices_.clear();
              terrainIndices(g.grid, tileLevels_, tileDrawn_, tileIndices_);
              uploadIndices(g, tileIndices_);
              g.tileLevels = tileLevels_;
              g.tileDrawn = tileDrawn_;
            }
            glDrawElementsInstanced(GL_TRIANGLES, g.count, g.indexType, nullptr, 1);
            counted(int64_t(g.count / 3));
          }
          continue;
        }
        if (g.parts.empty() || (!g.levels && (count != 1 || !culling_))) {
          glDrawElementsInstanced(GL_TRIANGLES, g.count, g.indexType, nullptr, GLsizei(count));
          counted(int64_t(g.count / 3) * int64_t(count));
          continue;
        }
        // A mesh in parts (terrain tiles, stretches of a rail piece) draws the parts in view at
        // the eye's distance, neighbouring ones in one call, one instance at a time.
        for (size_t i = first; i < first + count; ++i) {
          if (i > first) pointInstanceAttributes(i);
          Mat4 model;
          std::memcpy(&model[0][0], inst_[i].m, sizeof inst_[i].m);
          Vec3 local = Vec3(glm::inverse(model) * Vec4(eye, 1));
          auto flush = [&](uint32_t from, uint32_t n) {
            if (!n) return;
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(n), g.indexType, reinterpret_cast<void*>(size_t(from) * g.indexSize), 1);
            counted(int64_t(n / 3));
          };
          uint32_t runFrom = 0, runCount = 0;
          for (const MeshPart& part : g.parts) {
            if (g.levels && !partShownAt(part, partDistance(part, local) * distanceScale)) continue;
            if (culling_ && !inView(part.lo, part.hi, model)) continue;
            if (runCount && runFrom + runCount == part.first) {
              runCount += part.count;
              continue;
            }
            flush(runFrom, runCount);
            runFrom = part.first;
            runCount = part.count;
          }
          flush(runFrom, runCount);
        }
      }
    };
    drawInstanced(false);
    glDepthFunc(GL_LESS);
    drawInstanced(true);
    glDepthFunc(GL_LEQUAL);
    handOver();
  }

  glDisable(GL_CULL_FACE);
  if (cam.clearFlags == CameraClear::Skybox && !cam.orthographic) {
    // After the meshes, tested against their depth, so that the hills and the sky are shaded
    // only where they show: the hills lie just in front of the far plane, the sky on it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    if (hillsProg_ && cam.farClipPlane > 20) {
      Color haze = env.fog ? env.fogColor : env.skyHorizonColor;
      glUseProgram(hillsProg_);
      Mat4 rot = proj * Mat4(glm::mat3(view));
      glUniformMatrix4fv(loc(hillsProg_, "uViewRot"), 1, GL_FALSE, &rot[0][0]);
      glUniform1f(loc(hillsProg_, "uRadius"), std::min(400.f, cam.farClipPlane * 0.5f));
      setColor(hillsProg_, "uRidge", Color(0.3f, 0.42f, 0.36f, 1));
      setColor(hillsProg_, "uHaze", haze);
      // Only the segments of the ring that reach into the view: it goes all round the eye, and
      // a view takes in about a quarter of it.
      const std::vector<uint8_t>& shown = hillsSegments(rot, std::min(400.f, cam.farClipPlane * 0.5f), culling_);
      for (int range = 0; range < 2; ++range)
        for (int seg = 0; seg < kHillSegments;) {
          if (!shown[size_t(seg)]) {
            ++seg;
            continue;
          }
          int from = seg;
          while (seg < kHillSegments && shown[size_t(seg)]) ++seg;
          glDrawElements(GL_TRIANGLES, (seg - from) * 6, GL_UNSIGNED_SHORT,
                         reinterpret_cast<void*>(size_t(range * kHillSegments + from) * 6 * sizeof(uint16_t)));
          counted((seg - from) * 2);
        }
    }
    glUseProgram(skyProg_);
    Mat4 inv = glm::inverse(proj * Mat4(glm::mat3(view)));
    glUniformMatrix4fv(loc(skyProg_, "uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    setColor(skyProg_, "uTop", env.skyTopColor);
    setColor(skyProg_, "uHorizon", env.fog ? env.fogColor : env.skyHorizonColor);
    setColor(skyProg_, "uGround", env.groundColor);
    Light* sunLight = scene_.sun;
    Vec3 toSun = -(sunLight ? glm::normalize(sunLight->transform().forward()) : glm::normalize(Vec3(-0.4f, -1, 0.5f)));
    setVec3(skyProg_, "uSunDir", toSun);
    setColor(skyProg_, "uSunColor", sunLight ? sunLight->color : Color(1, 0.96f, 0.9f, 1), toSun.y > -0.05f ? 1.f : 0.f);
    // The clouds drift with scaled time, so that they hold still while the game is paused.
    float drift = float(std::fmod(Time::time, 4000.0));
    glUniform2f(loc(skyProg_, "uCloudDrift"), drift * 0.0011f, drift * 0.0004f);
    glUniform1f(loc(skyProg_, "uCloudsOn"), textured_ ? 1.f : 0.f);
    glUniform1i(loc(skyProg_, "uClouds"), 4);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, cloudTex_);
    glActiveTexture(GL_TEXTURE0);
    glDrawElements(GL_TRIANGLES, kSkyCells * kSkyCells * 6, GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(size_t(kHillSegments) * 6 * 2 * sizeof(uint16_t)));
    counted(kSkyCells * kSkyCells * 2);
  }

  // World sprites: by sorting order, then far to near.
  std::vector<SpriteRenderer*> sprites;
  for (SpriteRenderer* s : scene_.sprites)
    if (s->color.a > 0) sprites.push_back(s);
  if (!sprites.empty()) {
    std::vector<std::pair<SpriteRenderer*, float>> order;
    for (SpriteRenderer* s : sprites) order.push_back({s, (view * Interpolation::drawnMatrix(*s->gameObject())[3]).z});
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) {
      if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
      return a.second < b.second;
    });
    std::vector<SpriteVertex> verts;
    SpriteAtlas& atlas = SpriteAtlas::get();
    for (auto& entry : order) {
      auto* s = entry.first;  // a plain name: lambdas below capture it (clang 14 cannot capture bindings)
      const SpriteInfo& info = atlas.find(s->sprite);
      Mat4 m = Interpolation::drawnMatrix(*s->gameObject());
      float hx = s->size.x * 0.5f, hy = s->size.y * 0.5f;
      float u0 = float(info.x) / float(atlas.width()), u1 = float(info.x + info.w) / float(atlas.width());
      float v0 = float(info.y) / float(atlas.height()), v1 = float(info.y + info.h) / float(atlas.height());
      if (s->flipX) std::swap(u0, u1);
      if (s->flipY) std::swap(v0, v1);
      auto P = [&](float x, float y, float u, float v) {
        Vec4 p = m * Vec4(x, y, 0, 1);
        auto b8 = [](float f) { return uint8_t(clamp01(f) * 255 + 0.5f); };
        return SpriteVertex{p.x, p.y, p.z, u, v, b8(s->color.r), b8(s->color.g), b8(s->color.b), b8(s->color.a)};
      };
      SpriteVertex a = P(-hx, -hy, u0, v0), b = P(hx, -hy, u1, v0), c = P(hx, hy, u1, v1), d = P(-hx, hy, u0, v1);
      verts.insert(verts.end(), {a, b, c, a, c, d});
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(quadProg_);
    glUniformMatrix4fv(loc(quadProg_, "uProj"), 1, GL_FALSE, &vp[0][0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.glTexture);
    glBindVertexArray(spriteVao_);
    upload(spriteVbo_, verts.data(), verts.size() * sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    counted(int64_t(verts.size() / 3));
    glDepthMask(GL_TRUE);
  }
  if (!scene_.particles.empty() && !cam.orthographic) drawParticles(view, vp, proj[1][1]);
  glDisable(GL_SCISSOR_TEST);
}

// A puff that drifts up to the eye would fill the view and cost the frame many times over for a
// grey veil: no particle is drawn taller than kMaxShare of the view, and those within a metre
// or two of the eye fade out.
namespace {
constexpr float kMaxShare = 0.35f;
constexpr float kFadeNear = 0.6f, kFadeFar = 2.0f;
}  // namespace

void GlRenderer::drawParticles(const Mat4& view, const Mat4& vp, float focal) {
  // The camera's right and up in the world: each particle is a square facing the eye.
  Vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
  SpriteAtlas& atlas = SpriteAtlas::get();
  for (auto& v : particleVerts_) v.clear();
  auto b8 = [](float f) { return uint8_t(clamp01(f) * 255 + 0.5f); };
  for (ParticleSystem* ps : scene_.particles) {
    const SpriteInfo& info = atlas.find(ps->sprite);
    float u0 = float(info.x) / float(atlas.width()), u1 = float(info.x + info.w) / float(atlas.width());
    float v0 = float(info.y) / float(atlas.height()), v1 = float(info.y + info.h) / float(atlas.height());
    auto& out = particleVerts_[ps->additive ? 1 : 0];
    for (size_t i = 0; i < ps->count(); ++i) {
      const Particle& p = ps->particles()[i];
      Color c = ps->colorOf(p);
      float depth = -(view[0][2] * p.pos.x + view[1][2] * p.pos.y + view[2][2] * p.pos.z + view[3][2]);
      if (depth < kFadeFar) c.a *= clamp01((depth - kFadeNear) / (kFadeFar - kFadeNear));
      if (c.a <= 0.004f) continue;
      float h = std::min(ps->sizeOf(p) * 0.5f, kMaxShare * depth / std::max(focal, 1e-3f));
      Vec3 rx = right * h, uy = up * h;
      uint8_t r = b8(c.r), g = b8(c.g), b = b8(c.b), a = b8(c.a);
      auto P = [&](const Vec3& q, float u, float v) { return SpriteVertex{q.x, q.y, q.z, u, v, r, g, b, a}; };
      SpriteVertex q0 = P(p.pos - rx - uy, u0, v0), q1 = P(p.pos + rx - uy, u1, v0), q2 = P(p.pos + rx + uy, u1, v1),
                   q3 = P(p.pos - rx + uy, u0, v1);
      out.insert(out.end(), {q0, q1, q2, q0, q2, q3});
    }
  }
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(quadProg_);
  glUniformMatrix4fv(loc(quadProg_, "uProj"), 1, GL_FALSE, &vp[0][0]);
  glUniform1i(loc(quadProg_, "uAlphaTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas.glTexture);
  glBindVertexArray(spriteVao_);
  for (int k = 0; k < 2; ++k) {
    const auto& verts = particleVerts_[k];
    if (verts.empty()) continue;
    // Premultiplied colours: blended smoke covers what lies behind, glowing sparks add to it.
    if (k == 0) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else glBlendFunc(GL_ONE, GL_ONE);
    upload(spriteVbo_, verts.data(), verts.size() * sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    counted(int64_t(verts.size() / 3));
  }
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
}

unsigned GlRenderer::textTexture(const TextImage* t) {
  auto* img = const_cast<TextImage*>(t);
  if (img->glTexture) return img->glTexture;
  glGenTextures(1, &img->glTexture);
  glBindTexture(GL_TEXTURE_2D, img->glTexture);
  singleLevelFiltering();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, img->w, img->h, 0, GL_RED, GL_UNSIGNED_BYTE, img->alpha.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The texture holds the coverage now: a second copy would only double what the cache keeps.
  std::vector<uint8_t>().swap(img->alpha);
  return img->glTexture;
}

unsigned GlRenderer::pictureTexture(const Picture* p) {
  auto* pic = const_cast<Picture*>(p);
  if (pic->glTexture) return pic->glTexture;
  glGenTextures(1, &pic->glTexture);
  glBindTexture(GL_TEXTURE_2D, pic->glTexture);
  singleLevelFiltering();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic->width, pic->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pic->rgba.data());
  return pic->glTexture;
}

void GlRenderer::drawQuads2D(const UIDrawList& list, const Mat4& proj) {
  if (list.verts.empty()) return;
  for (unsigned prog : {quadProg_, textProg_, solidProg_}) {
    glUseProgram(prog);
    glUniformMatrix4fv(loc(prog, "uProj"), 1, GL_FALSE, &proj[0][0]);
  }
  unsigned current = solidProg_;
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  upload(quadVbo_, list.verts.data(), list.verts.size() * sizeof(UIVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, r)));
  glActiveTexture(GL_TEXTURE0);
  unsigned sampler = 0;
  for (const UIBatch& b : list.batches) {
    // Opaque quads overwrite what lies beneath exactly as blending them would, and white texels
    // leave the colour as it is (drawing everything for comparison blends and samples them all).
    if (b.opaque && culling_) glDisable(GL_BLEND);
    else glEnable(GL_BLEND);
    unsigned prog = b.solid && culling_ ? solidProg_ : b.text ? textProg_ : quadProg_;
    if (prog != current) glUseProgram(current = prog);
    if (prog != solidProg_) {
      // (Drawing everything for comparison samples the atlas through its mipmaps.)
      const bool atlas = !b.text && !b.picture && culling_;
      glBindTexture(GL_TEXTURE_2D, b.text      ? textTexture(b.text)
                                   : b.picture ? pictureTexture(b.picture)
                                               : SpriteAtlas::get().glTexture);
      unsigned want = atlas && b.level == AtlasLevel::Full ? oneLevelSampler_ : 0;
      if (want != sampler) glBindSampler(0, sampler = want);
    }
    glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    counted(int64_t(b.count / 3));
  }
  if (sampler) glBindSampler(0, 0);
}

void GlRenderer::prepareUI(int w, int h) {
  UILayout::update();
  buildUIDrawList(UILayout::elements(), ui_, culling_ ? Vec2(float(w), float(h)) : Vec2(-1));
  if (Ads::bannerShown()) addBannerQuads(ui_, w, h);
  if (!Notice::current().empty()) addNoticeQuads(ui_, Notice::current(), w, h);
  if (FrameStats::overlay()) addOverlay(w, h);
  if (culling_) mergeBatches(ui_);
}

// Frame time, draw calls and triangles in the top left corner; the text changes four times a
// second so that it stays readable and its images are not made every frame.
void GlRenderer::addOverlay(int w, int h) {
  if (overlayText_.empty() || frame_ % 15 == 0) {
    FrameSummary s = FrameStats::summary(120);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.1f ms (p95 %.1f)  %d draws  %lld triangles", s.medianMs, s.p95Ms, s.drawCalls,
                  static_cast<long long>(s.triangles));
    overlayText_ = buf;
  }
  float k = std::max(1.f, float(std::min(w, h)) / 720.f);
  Vec2 min(8 * k, float(h) - 34 * k), max(460 * k, float(h) - 8 * k);
  addSpriteQuads(ui_, "solid", min, max, k, Color(0, 0, 0, 0.6f));
  addTextQuads(ui_, overlayText_, int(18 * k), false, min + Vec2(8 * k, 0), max, Color(1, 1, 0.6f, 1), 3);
}

void GlRenderer::drawUI(int w, int h) {
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);  // the UI's y axis runs up here, but keep both windings safe
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  drawQuads2D(ui_, glm::ortho(0.f, float(w), 0.f, float(h), -1.f, 1.f));
  if (sceneChanged_) TextCache::get().dropUnused();
  TextCache::get().trim();
}

// The train nearest the main camera casts its shadow: its meshes are drawn from the sun into a
// depth map over a box round it, which the lit shaders then compare against. Quality `low`
// spends a 1024-texel map on the box, `high` 2048; `off` (the default: on a software rasteriser
// the map costs about a third of a frame) draws no map.
void GlRenderer::renderShadowMap() {
  shadowOn_ = false;
  std::string q = Settings::get("render_shadows", "off");
  int size = q == "high" ? 2048 : q == "low" ? 1024 : 0;
  if (!size || !scene_.sun || !ensureShadowPrograms()) return;
  Camera* cam = Camera::main();
  if (!cam || cam->orthographic) return;
  if (casterEpoch_ != GameObject::worldEpoch()) {
    casterEpoch_ = GameObject::worldEpoch();
    consists_.clear();
    for (RailConsist* c : World::findObjectsOfType<RailConsist>(false)) consists_.push_back(c->gameObject());
  }
  Vec3 eye = Interpolation::drawnPosition(cam->transform());
  GameObject* near = nullptr;
  float best = 1e30f;
  for (GameObject* o : consists_) {
    float d = glm::distance(Interpolation::drawnPosition(o->transform), eye);
    if (d < best) best = d, near = o;
  }
  if (!near || best > 400) return;
  std::vector<MeshRenderer*> casters = near->getComponentsInChildren<MeshRenderer>();
  Vec3 lo(1e30f), hi(-1e30f);
  struct Cast {
    MeshRenderer* m;
    Mat4 model;
  };
  std::vector<Cast> cast;
  for (MeshRenderer* m : casters) {
    if (!m->enabled() || m->unlit) continue;
    Mat4 model = Interpolation::drawnMatrix(*m->gameObject());
    if (meshIsScaled(*m)) model = glm::scale(model, m->size);
    GpuMesh& g = meshFor(*m, keyOf(*m));
    for (int k = 0; k < 8; ++k) {
      Vec3 c((k & 1) ? g.hi.x : g.lo.x, (k & 2) ? g.hi.y : g.lo.y, (k & 4) ? g.hi.z : g.lo.z);
      Vec3 p(model * Vec4(c, 1));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    cast.push_back({m, model});
  }
  if (cast.empty()) return;
  Vec3 centre = (lo + hi) * 0.5f;
  float r = glm::length(hi - lo) * 0.5f + 4;
  Vec3 dir = glm::normalize(scene_.sun->transform().forward());
  if (dir.y > -0.05f) return;  // the sun at or below the horizon casts no useful shadow
  Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 lightView = glm::lookAt(centre - dir * (r + 20), centre, up);
  Mat4 lightProj = glm::ortho(-r, r, -r, r, 1.f, 2 * r + 60);
  shadowVP_ = lightProj * lightView;
  if (!shadowFbo_ || shadowSize_ != size) {
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      LOG_ERROR("the shadow map cannot be made; shadows are off");
      depthProg_ = 0;
      return;
    }
    shadowSize_ = size;
  }
  if (!shadowInstVbo_) glGenBuffers(1, &shadowInstVbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.f, 4.f);
  glUseProgram(depthProg_);
  glUniformMatrix4fv(loc(depthProg_, "uShadowVP"), 1, GL_FALSE, &shadowVP_[0][0]);
  std::vector<Instance> inst(cast.size());
  for (size_t i = 0; i < cast.size(); ++i) std::memcpy(inst[i].m, &cast[i].model[0][0], sizeof inst[i].m);
  upload(shadowInstVbo_, inst.data(), inst.size() * sizeof(Instance));
  for (size_t i = 0; i < cast.size(); ++i) {
    GpuMesh& g = meshFor(*cast[i].m, keyOf(*cast[i].m));
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, shadowInstVbo_);
    pointInstanceAttributes(i);
    glDrawElementsInstanced(GL_TRIANGLES, g.count, g.indexType, nullptr, 1);
    counted(int64_t(g.count / 3));
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  shadowOn_ = true;
}

// `render_scale` is a share of the window's resolution for the 3D view, or "auto": the full
// resolution on a GPU and in pictures made without a window; in a window on a software
// rasteriser, whose frame time goes with the number of pixels it shades, the share that draws
// about `render_software_pixels` pixels of world, whatever the window's size.
float GlRenderer::wantedScale(int w, int h) const {
  std::string v = Settings::get("render_scale", "auto");
  double s = 1;
  if (v.empty() || v == "auto") {
    if (!windowed_ || !software_) return 1;
    s = std::sqrt(Settings::getDouble("render_software_pixels", 184320) / (double(w) * double(h)));
  } else {
    char* end = nullptr;
    s = std::strtod(v.c_str(), &end);
    if (end == v.c_str()) s = 1;
  }
  return std::isfinite(s) ? float(std::clamp(s, 0.25, 1.0)) : 1.f;
}

// The cameras draw at sw x sh; the picture is then stretched, filtered, over the whole w x h
// frame in `target`, under the UI that follows at full resolution.
void GlRenderer::drawScaledScene(const std::vector<Camera*>& cams, int sw, int sh, unsigned target, int w, int h) {
  worldTarget_.resize(sw, sh, samples_, "the scaled 3D frame cannot be made");
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? worldTarget_.msFbo : worldTarget_.fbo);
  glViewport(0, 0, sw, sh);
  clearUnlessCovered(cams, sw, sh);
  for (Camera* cam : cams) drawCamera(*cam, sw, sh);
  if (samples_ > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, worldTarget_.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, worldTarget_.fbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  intoWindow(target);
  drawFullScreen(target, copyProg_ ? copyProg_ : quadProg_, worldTarget_.color, w, h);
  counted(2);
}

// A hand-over ends the rasteriser's scene: its threads start on it at once, and meet at its end
// before they start the next. While they are still busy with the last hand-over, one more
// gains nothing (they would not have been idle) and costs one more meeting, where a thread the
// system has held up keeps all the others waiting: so the commands wait for the next
// hand-over instead. A fence set at each hand-over tells whether the threads are done with it.
void GlRenderer::handOver() {
  if (!software_) return;
  if (handedOver_) {
    if (glClientWaitSync(static_cast<GLsync>(handedOver_), 0, 0) == GL_TIMEOUT_EXPIRED) return;
    glDeleteSync(static_cast<GLsync>(handedOver_));
  }
  handedOver_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
}

void GlRenderer::handOverFrame() {
  if (handedOver_) glDeleteSync(static_cast<GLsync>(handedOver_));
  handedOver_ = software_ ? glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0) : nullptr;
  glFlush();
}

// The frame is cleared only where no camera clears it: the first camera that covers the frame
// and clears its colour paints every pixel itself.
void GlRenderer::clearUnlessCovered(const std::vector<Camera*>& cams, int w, int h) {
  if (!cams.empty() && cams[0]->clearFlags != CameraClear::DepthOnly) {
    PixelRect v = viewportOf(*cams[0], w, h);
    if (v.x <= 0 && v.y <= 0 && v.x + v.w >= w && v.y + v.h >= h) return;
  }
  glClearColor(0.06f, 0.09f, 0.13f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::renderFrame(int w, int h, bool toWindow) {
  if (++frame_ == 2) paintWorld();
  drawCalls_ = 0;
  triangles_ = 0;
  scanScene(scene_);
  textured_ = Settings::getBool("render_textures", true);
  prepareUI(w, h);
  // A UI layer that covers the whole window opaquely hides every camera beneath it.
  std::vector<Camera*> cams;
  if (!ui_.covered && !scene_.cameras.empty() && ensureWorld())
    for (size_t i = 0; i < scene_.cameras.size(); ++i)
      if (!overdrawnLater(scene_.cameras, i, w, h)) cams.push_back(scene_.cameras[i]);
  // A frame of the UI alone keeps the last one's pixels wherever its quads are the same: only the
  // rectangle where they differ is cleared and drawn again. A frame with a 3D view goes straight
  // into the window, without a copy, where nothing needs it again.
  const bool uiOnly = cams.empty() && culling_ && samples_ == 0;
  worldDrawn_ = !cams.empty();
  // The window's first frame goes straight into it as well: there is no kept frame to build on
  // yet, and a software rasteriser compiles the copy's shader at its first use (some 50 ms that
  // the first picture need not wait for).
  // Flat boards under an orthographic camera (the puzzle) stay sharp: only a world in perspective
  // is drawn at the reduced resolution.
  const bool perspective = std::any_of(cams.begin(), cams.end(), [](const Camera* c) { return !c->orthographic; });
  const float scale = perspective ? wantedScale(w, h) : 1.f;
  const int sw = std::clamp(int(std::lround(float(w) * scale)), 1, w), sh = std::clamp(int(std::lround(float(h) * scale)), 1, h);
  sceneScale_ = sw < w || sh < h ? scale : 1.f;
  // The window has no depth buffer (without one a software rasteriser copies and fills on its
  // fast path): a camera drawn at the window's own size goes through the offscreen frame.
  inWindow_ = toWindow && samples_ == 0 && (uiOnly ? frame_ == 1 : sceneScale_ < 1);
  bool keep = uiOnly && kept_ && keptW_ == w && keptH_ == h;
  Vec2 lo{0.f, 0.f}, hi{float(w), float(h)};
  if (keep && !changedArea(uiDrawn_, ui_, lo, hi)) {
    FrameStats::setDrawn(0, 0);
    return;
  }
  if (!inWindow_) ensureTargets(w, h);
  if (cams.empty()) shadowOn_ = false;
  else renderShadowMap();
  const unsigned target = inWindow_ ? 0 : samples_ > 0 ? frameTarget_.msFbo : frameTarget_.fbo;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, w, h);
  if (sceneScale_ < 1) {
    drawScaledScene(cams, sw, sh, target, w, h);
  } else {
    if (keep) {
      int left = std::max(0, int(std::floor(lo.x)) - 1), bottom = std::max(0, int(std::floor(lo.y)) - 1);
      int right = std::min(w, int(std::ceil(hi.x)) + 1), top = std::min(h, int(std::ceil(hi.y)) + 1);
      glEnable(GL_SCISSOR_TEST);
      glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
    }
    intoWindow(target);
    clearUnlessCovered(cams, w, h);
    for (Camera* cam : cams) drawCamera(*cam, w, h);
  }
  drawUI(w, h);
  glDisable(GL_SCISSOR_TEST);
  if (samples_ > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameTarget_.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameTarget_.fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  kept_ = uiOnly && !inWindow_;
  keptW_ = w;
  keptH_ = h;
  std::swap(uiDrawn_, ui_);
  // Meshes of a scene that is gone would otherwise stay for 300 frames, and with them the next
  // scene's peak; those the new scene draws at once are kept.
  if (sceneChanged_) evictMeshes(0);
  else if (frame_ % 120 == 0) evictMeshes(300);
  sceneChanged_ = false;
  FrameStats::setDrawn(drawCalls_, triangles_);
}

void GlRenderer::present(int dw, int dh) {
  if (inWindow_) return;  // drawn there already
  intoWindow(0);
  // Drawn as one textured quad with the copy's program rather than blitted: a software
  // rasteriser compiles a blit's shaders at their first use, three times the cost of this.
  // Texel for pixel where the sizes match, as the copy was; filtered where the window is larger.
  bool same = frameTarget_.w == dw && frameTarget_.h == dh;
  drawFullScreen(0, copyProg_ ? copyProg_ : quadProg_, frameTarget_.color, dw, dh, same ? GL_NEAREST : GL_LINEAR);
}

// `texture` over the whole w x h of framebuffer `fbo`, unblended, with the UI's vertex layout;
// `filter` (when not 0) is set on the texture first.
void GlRenderer::drawFullScreen(unsigned fbo, unsigned prog, unsigned texture, int w, int h, int filter) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  const float W = float(w), H = float(h);
  const UIVertex quad[6] = {{0, 0, 0, 0, 255, 255, 255, 255}, {W, 0, 1, 0, 255, 255, 255, 255},
                            {W, H, 1, 1, 255, 255, 255, 255}, {0, 0, 0, 0, 255, 255, 255, 255},
                            {W, H, 1, 1, 255, 255, 255, 255}, {0, H, 0, 1, 255, 255, 255, 255}};
  glUseProgram(prog);
  Mat4 proj = glm::ortho(0.f, W, 0.f, H, -1.f, 1.f);
  glUniformMatrix4fv(loc(prog, "uProj"), 1, GL_FALSE, &proj[0][0]);
  glBindVertexArray(quadVao_);
  upload(quadVbo_, quad, sizeof quad);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, r)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  }
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
  if (!frameTarget_.fbo) return false;
  w = frameTarget_.w;
  h = frameTarget_.h;
  readUpright(frameTarget_.fbo, w, h, rgba);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

void GlRenderer::readUpright(unsigned fbo, int w, int h, std::vector<uint8_t>& rgba) {
  // Read straight into the result and turned upright in place: no second copy of the frame.
  rgba.resize(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  if (fbo == 0) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  size_t row = size_t(w) * 4;
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(rgba.begin() + std::ptrdiff_t(size_t(y) * row), rgba.begin() + std::ptrdiff_t(size_t(y + 1) * row),
                     rgba.begin() + std::ptrdiff_t(size_t(h - 1 - y) * row));
}
