// Audio sources, lights and cameras as the game's components see them: their data and state.
// Playing sound, lighting and drawing belong to the audio and render systems.
#pragma once
#include <string>

#include "platform/math.h"
#include "platform/registry.h"

// A sound source: a clip by name, pitch, volume, loop and mute; play restarts from the beginning.
class AudioSource : public Behaviour {
 public:
  std::string clip;
  float pitch = 1;
  float volume = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  int playCount() const { return plays_; }
  void Start() override;
  static void describe(Describe<AudioSource>& d);

 private:
  bool playing_ = false;
  int plays_ = 0;
};

class Light : public Behaviour {
 public:
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  static void describe(Describe<Light>& d);
};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  Color backgroundColor{0.45f, 0.62f, 0.8f, 1};
  int depth = 0;
  static void describe(Describe<Camera>& d);
};

void registerAvComponents();
