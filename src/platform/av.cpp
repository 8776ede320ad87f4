// Audio source, light and camera data.
#include "platform/av.h"

// Only state changes here. Each call raises the count, even while already playing, so code that
// remembers playCount() can notice a restart that isPlaying() alone would not show.
void AudioSource::play() {
  playing_ = true;
  ++plays_;
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::Start() {
  if (playOnAwake) play();
}

// The last argument of a field repeats the member's initialiser in av.h, so a default changed in
// one place has to change in the other as well.
void AudioSource::describe(Describe<AudioSource>& d) {
  d.field("clip", &AudioSource::clip)
      .field("pitch", &AudioSource::pitch, 1.f)
      .field("volume", &AudioSource::volume, 1.f)
      .field("loop", &AudioSource::loop, false)
      .field("mute", &AudioSource::mute, false)
      .field("playOnAwake", &AudioSource::playOnAwake, false)
      .op("play", &AudioSource::play)
      .op("stop", &AudioSource::stop);
}

void Light::describe(Describe<Light>& d) {
  d.field("color", &Light::color).field("intensity", &Light::intensity, 1.f).field("range", &Light::range, 10.f);
}

void Camera::describe(Describe<Camera>& d) {
  d.field("fieldOfView", &Camera::fieldOfView, 60.f)
      .field("nearClip", &Camera::nearClip, 0.3f)
      .field("farClip", &Camera::farClip, 1000.f)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth, 0);
}

void registerAvComponents() {
  auto& r = ComponentRegistry::get();
  r.add<AudioSource>("AudioSource");
  r.add<Light>("Light");
  r.add<Camera>("Camera");
}
