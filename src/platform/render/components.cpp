// Descriptions of the scene components that the renderer draws, and the camera's matrices.
#include <algorithm>

#include "platform/input.h"
#include "platform/particles.h"
#include "platform/render.h"

#include "platform/interpolation.h"
#include "platform/scene.h"

namespace {
// Enumerations in scene files read as their names or as their numbers.
template <class E>
void enumFromJson(E& v, const json& j, std::initializer_list<const char*> names) {
  // A name's place in `names` is its enumerator's value, so each list must keep the order of the
  // enum: "DepthOnly", at index 2, reads as CameraClear::DepthOnly.
  if (j.is_number_integer()) {
    int i = j.get<int>();
    // Checked before the cast, so that a number without a name, such as 3 in a list of three,
    // throws and leaves `v` as it was.
    if (i < 0 || i >= int(names.size())) throw FieldError("value out of range");
    v = E(i);
    return;
  }
  if (j.is_string()) {
    int i = 0;
    for (const char* n : names) {
      if (j.get<std::string>() == n) {
        v = E(i);
        return;
      }
      ++i;
    }
  }
  // Reached by an unknown name and by every other kind of value, 1.0 included, since that is not
  // an integer in JSON. The message lists the choices, as in "expected one of Directional, Point".
  std::string all;
  for (const char* n : names) all += std::string(all.empty() ? "" : ", ") + n;
  throw FieldError("expected one of " + all);
}
}  // namespace

// Specialised ahead of Camera::describe, which needs it for `clearFlags`; a specialisation must be
// declared before its first use.
template <>
struct FieldCodec<CameraClear> {
  static void fromJson(CameraClear& v, const json& j, LoadContext&) {
    enumFromJson(v, j, {"Skybox", "SolidColor", "DepthOnly"});
  }
  static json toJson(const CameraClear& v) {
    static const char* n[] = {"Skybox", "SolidColor", "DepthOnly"};
    // Indexed by the enumerator's value: this table must match the list in fromJson, or a saved
    // scene would read back as another mode.
    return n[int(v)];
  }
};

template <>
struct FieldCodec<LightType> {
  static void fromJson(LightType& v, const json& j, LoadContext&) { enumFromJson(v, j, {"Directional", "Point"}); }
  // Whatever is not Directional is written as "Point", so a further light type needs a change here
  // as well as in the list above.
  static json toJson(const LightType& v) { return v == LightType::Directional ? "Directional" : "Point"; }
};

unsigned long long MeshRenderer::nextUid() {
  static unsigned long long n = 0;
  // Counts from 1, so 0 is never given out. meshKey puts the number in a terrain's key, which
  // keeps two terrains of equal parameters from sharing geometry.
  return ++n;
}

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
  // The defaults repeat the initialisers in render.h, so change both together. `range` applies to
  // `segments`, the field just before it; the builders clamp further, a cylinder to 3..128 and a
  // sphere to 4..96, while a terrain uses the full 512.
  d.field("mesh", &MeshRenderer::mesh, "box")
      .field("color", &MeshRenderer::color, Color(0.8f, 0.8f, 0.8f, 1))
      .field("size", &MeshRenderer::size, Vec3(1, 1, 1))
      .field("segments", &MeshRenderer::segments, 24)
      .range(1, 512)
      .field("unlit", &MeshRenderer::unlit, false)
      .field("material", &MeshRenderer::material, "")
      .field("gauge", &MeshRenderer::gauge, 1.435f)
      .field("bend", &MeshRenderer::bend, 0.f)
      .field("sleeperSpacing", &MeshRenderer::sleeperSpacing, 0.7f)
      .field("sleeperColor", &MeshRenderer::sleeperColor, Color(0.36f, 0.25f, 0.17f, 1))
      .field("sleeperMaterial", &MeshRenderer::sleeperMaterial, "wood")
      .field("ballast", &MeshRenderer::ballast, 0.f)
      .field("ballastColor", &MeshRenderer::ballastColor, Color(0.55f, 0.53f, 0.5f, 1))
      .field("heights", &MeshRenderer::heights)
      .field("lowColor", &MeshRenderer::lowColor, Color(0.33f, 0.52f, 0.24f, 1))
      .field("highColor", &MeshRenderer::highColor, Color(0.55f, 0.50f, 0.38f, 1))
      .field("roadWidth", &MeshRenderer::roadWidth, 7.5f)
      .field("roadColor", &MeshRenderer::roadColor, Color(0.23f, 0.24f, 0.27f, 1))
      .field("lineWidth", &MeshRenderer::lineWidth, 0.16f)
      .field("lineColor", &MeshRenderer::lineColor, Color(0.96f, 0.96f, 0.96f, 1))
      .field("lineDash", &MeshRenderer::lineDash, 0.55f)
      .field("drawDistance", &MeshRenderer::drawDistance, 0.f)
      .op("rebuild", &MeshRenderer::rebuild);
}

Camera* Camera::main() {
  Camera* best = nullptr;
  // With `>=` the later of two equal depths wins: depths 0, 1 and 1 give the third camera.
  // Disabled cameras are passed over, and with none enabled the result is null.
  for (Camera* c : World::findObjectsOfType<Camera>())
    if (c->isActiveAndEnabled() && (!best || c->depth >= best->depth)) best = c;
  return best;
}

Mat4 Camera::viewMatrix() const {
  // The camera looks along its +z with +x to its right; the GL view looks along -z, hence the
  // flip of z alone. A camera carried by a moving object sees from where that object is drawn.
  Mat4 world = Interpolation::drawnMatrix(*gameObject());
  // Unit axes take the object's scale out of the view; otherwise a camera on an object scaled by 2
  // would see the world at half size. The fourth column, the position, is kept.
  world[0] = glm::normalize(world[0]);
  world[1] = glm::normalize(world[1]);
  world[2] = glm::normalize(world[2]);
  Mat4 view = glm::inverse(world);
  // The flip stands on the left so that it acts last, on coordinates already relative to the
  // camera: a point 5 ahead has z = 5 and becomes -5.
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * view;
}

Mat4 Camera::projectionMatrix(float aspect) const {
  if (orthographic) {
    // Both are half extents: a size of 5 at aspect 2 shows 10 units of height and 20 of width.
    float h = orthographicSize, w = h * aspect;
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  // The clamp keeps the tangent of the half angle usable: it is zero at 0 degrees and has no
  // finite value at 180.
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)), aspect, nearClipPlane, farClipPlane);
}

namespace {
// The camera's viewport in screen pixels and its aspect ratio.
Vec4 viewportPixels(const Camera& c) {
  // In `rect`, z is the width and w the height. In a 1280x720 window {0.5, 0, 0.5, 1} gives {640,
  // 0, 640, 720}. At least one pixel each way keeps the callers' divisions away from zero.
  float w = float(Screen::width), h = float(Screen::height);
  return {c.rect.x * w, c.rect.y * h, std::max(1.f, c.rect.z * w), std::max(1.f, c.rect.w * h)};
}
}  // namespace

void Camera::screenPointToRay(Vec2 pixel, Vec3& origin, Vec3& direction) const {
  Vec4 vp = viewportPixels(*this);
  // Undoes the very product that worldToScreenPoint applies, so the two must change together.
  Mat4 inv = glm::inverse(projectionMatrix(vp.z / vp.w) * viewMatrix());
  // From pixels to -1..1 across the viewport: with x 640 and width 640, pixel 960 gives 0. Pixels
  // outside the viewport go beyond that range and still yield a ray.
  Vec2 ndc((pixel.x - vp.x) / vp.z * 2 - 1, (pixel.y - vp.y) / vp.w * 2 - 1);
  // The same pixel on the near plane (z -1) and on the far plane (z 1).
  Vec4 a = inv * Vec4(ndc, -1, 1), b = inv * Vec4(ndc, 1, 1);
  // The ray starts on the near plane, not at the eye, which also suits an orthographic camera,
  // whose rays are parallel.
  origin = Vec3(a) / a.w;
  direction = glm::normalize(Vec3(b) / b.w - origin);
}

Vec2 Camera::worldToScreenPoint(const Vec3& p) const {
  Vec4 vp = viewportPixels(*this);
  Vec4 c = projectionMatrix(vp.z / vp.w) * viewMatrix() * Vec4(p, 1);
  // In perspective w is zero in the plane through the eye, where no pixel exists; the point is
  // reported far off screen instead of dividing by zero.
  if (c.w == 0) return Vec2(-1e9f);
  Vec2 ndc = Vec2(c) / c.w;
  // Not clamped to the viewport, so a point out of view gives a pixel outside it.
  return {vp.x + (ndc.x + 1) * 0.5f * vp.z, vp.y + (ndc.y + 1) * 0.5f * vp.w};
}

void Camera::describe(Describe<Camera>& d) {
  d.field("orthographic", &Camera::orthographic, false)
      .field("fieldOfView", &Camera::fieldOfView, 60.f)
      .field("orthographicSize", &Camera::orthographicSize, 5.f)
      .field("nearClipPlane", &Camera::nearClipPlane, 0.3f)
      .field("farClipPlane", &Camera::farClipPlane, 1000.f)
      .field("backgroundColor", &Camera::backgroundColor, Color(0.19f, 0.3f, 0.47f, 1))
      .field("clearFlags", &Camera::clearFlags, CameraClear::Skybox)
      .field("depth", &Camera::depth, 0.f)
      .field("rect", &Camera::rect, Vec4(0, 0, 1, 1));
}

void Light::describe(Describe<Light>& d) {
  d.field("type", &Light::type, LightType::Directional)
      .field("color", &Light::color, Color(1, 0.96f, 0.9f, 1))
      .field("intensity", &Light::intensity, 1.f);
}

RenderSettings* RenderSettings::current() {
  // With several enabled, the first that World lists wins; callers must be ready for null.
  for (RenderSettings* r : World::findObjectsOfType<RenderSettings>())
    if (r->isActiveAndEnabled()) return r;
  return nullptr;
}

void RenderSettings::describe(Describe<RenderSettings>& d) {
  d.field("fog", &RenderSettings::fog, true)
      .field("fogColor", &RenderSettings::fogColor, Color(0.72f, 0.8f, 0.88f, 1))
      .field("fogStart", &RenderSettings::fogStart, 60.f)
      .field("fogEnd", &RenderSettings::fogEnd, 450.f)
      .field("skyTopColor", &RenderSettings::skyTopColor, Color(0.25f, 0.45f, 0.78f, 1))
      .field("skyHorizonColor", &RenderSettings::skyHorizonColor, Color(0.75f, 0.85f, 0.93f, 1))
      .field("groundColor", &RenderSettings::groundColor, Color(0.36f, 0.4f, 0.32f, 1))
      .field("ambientColor", &RenderSettings::ambientColor, Color(0.45f, 0.5f, 0.58f, 1))
      .field("ambientIntensity", &RenderSettings::ambientIntensity, 1.f);
}

void SpriteRenderer::describe(Describe<SpriteRenderer>& d) {
  d.field("sprite", &SpriteRenderer::sprite, "rounded")
      .field("color", &SpriteRenderer::color, Color(1, 1, 1, 1))
      .field("size", &SpriteRenderer::size, Vec2(1, 1))
      .field("sortingOrder", &SpriteRenderer::sortingOrder, 0)
      .field("flipX", &SpriteRenderer::flipX, false)
      .field("flipY", &SpriteRenderer::flipY, false);
}

void registerRenderComponents() {
  auto& r = ComponentRegistry::get();
  r.add<MeshRenderer>("MeshRenderer");
  r.add<Camera>("Camera");
  r.add<Light>("Light");
  r.add<RenderSettings>("RenderSettings");
  r.add<SpriteRenderer>("SpriteRenderer");
  // Included here so that one call registers the particle components too.
  registerParticleComponents();
}
