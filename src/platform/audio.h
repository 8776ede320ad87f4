// Sound: sources that play synthesised clips by name, one listener, and the audio system on
// OpenAL Soft (silent when no sound device opens).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"

class AudioSource : public Behaviour {
 public:
  std::string clip;
  bool loop = false;
  float pitch = 1;
  float volume = 1;
  bool mute = false;
  bool playOnAwake = false;

  void play();   // from the beginning
  void stop();
  void pause();
  bool isPlaying() const;
  void playOneShot(const std::string& clipName);  // over whatever plays, at this source's pitch
  void setClip(const std::string& name) { clip = name; }

  ~AudioSource() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;  // applies pitch, volume, mute and loop changes
  static void describe(Describe<AudioSource>& d);

  // Engine bookkeeping: the OpenAL source, 0 when silent.
  unsigned int alSource = 0;
  std::string boundClip;
  bool wantPlaying = false;  // playing as far as the game knows (also when silent)
  bool heldByPause = false;  // a loop the device holds while the game's time stands still
  double startedAt = 0;
};

// The ears of the scene; the master volume scales every source.
class AudioListener : public Behaviour {
 public:
  static float volume;
  void LateUpdate() override;
  static void describe(Describe<AudioListener>& d);
};

// Synthesised mono 16-bit clips by name.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<short> samples;
  float length() const { return float(samples.size()) / float(sampleRate); }
};

class Audio {
 public:
  // Starts opening the device (the null driver when headless, the wave writer when `wavFile` is
  // set) in the background; the game calls it first thing, before it starts other threads.
  static void prepare(bool headless, const std::string& wavFile);
  // Waits for the device (preparing it first if that was not done) and sets the sound up.
  static void init(bool headless, const std::string& wavFile);
  static bool silent();
  static const AudioClip* clip(const std::string& name);
  static std::vector<std::string> clipNames();
  // A fire-and-forget sound (console, one-shots of sources).
  static void playOneShot(const std::string& clip, float pitch = 1, float volume = 1);
  static unsigned int bufferOf(const std::string& clip);
  static unsigned int newSource();
  static void freeSource(unsigned int s);
  // A gain over everything the game plays (1 normally; lower while the window is away).
  static void setMasterGain(float g);
  static float masterGain();
  // The player's volumes (0..1, settings music_volume and effects_volume): the clip "music" is
  // music, every other clip an effect. A change is heard at the next frame.
  static float musicVolume;
  static float effectsVolume;
  static float volumeOf(const std::string& clip);

  // What plays now: every source that has been played and is still playing, either as the
  // game knows it or as the sound device hears it, and every one-shot that is still sounding.
  struct Playing {
    std::string who;   // the source's object path, or "one-shot"
    std::string clip;
    bool heard;        // the device is playing it (always false when silent)
    bool logical;      // the source's own state says playing
  };
  static std::vector<Playing> playing();
};

void registerAudioComponents();
void installAudioSystem(bool headless, const std::string& wavFile);
