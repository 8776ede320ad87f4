// Audio on OpenAL Soft: one device and context for the process, a buffer per clip, a source per
// AudioSource. Without a device the game runs silent and the sources keep their logical state.
#include "platform/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "platform/audio/synth.h"
#include "platform/engine.h"
#include "platform/focus.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/object.h"
#include "platform/sanitizer.h"
#include "platform/time.h"

namespace {
constexpr int kSampleRate = 22050;

struct OneShot {
  unsigned int source;
  double endsAt;
  std::string clip;
};

struct AudioState {
  bool prepared = false;
  bool initialised = false;
  std::thread opening;       // opens the device and its context, from the start of the game on
  std::string prepareError;  // said once the log is set up
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::map<std::string, AudioClip> clips;
  std::future<std::map<std::string, AudioClip>> synthesis;  // the clips, made in the background
  bool clipsReady = false;
  std::map<std::string, ALuint> buffers;
  std::vector<OneShot> oneShots;
  std::vector<std::string> warned;
  std::vector<AudioSource*> played;  // sources that have been played at least once and still live
  // A game that ends before its sound was set up (a start that failed) waits for the opening and
  // closes what it opened.
  ~AudioState() {
    if (opening.joinable()) opening.join();
    if (initialised) return;
    if (context) {
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};
AudioState& au() {
  static AudioState s;
  return s;
}

// The clips are synthesised on a worker thread from the end of the first frame on, so that the
// first frame neither waits for them nor shares the processor with them; the first use takes them
// over (or, before the worker started, makes them) and hands them to OpenAL.
void startSynthesis() {
  auto& s = au();
  if (!s.clipsReady && !s.synthesis.valid())
    s.synthesis = std::async(std::launch::async, [] { return synthesiseClips(kSampleRate); });
}

AudioState& withClips() {
  auto& s = au();
  if (s.clipsReady) return s;
  s.clipsReady = true;
  s.clips = s.synthesis.valid() ? s.synthesis.get() : synthesiseClips(kSampleRate);
  if (!s.context) return s;
  for (auto& [name, c] : s.clips) {
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, c.samples.data(), ALsizei(c.samples.size() * sizeof(short)), c.sampleRate);
    s.buffers[name] = b;
  }
  return s;
}

bool warnOnce(const std::string& what) {
  auto& w = au().warned;
  if (std::find(w.begin(), w.end(), what) != w.end()) return false;
  w.push_back(what);
  return true;
}

// Why `file` cannot be written (an errno), or 0. A file that is there is opened without being
// changed; one that is not is made and removed again, so that asking leaves nothing behind.
// Non-blocking, so that a pipe with no reader answers at once.
int cannotWrite(const std::string& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0) ::unlink(file.c_str());
  }
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// The wave writer of OpenAL Soft reads its output file from a configuration file. It is made in
// a folder of its own that only this user can enter (no name to guess, no link to follow) and is
// gone again once the device has read it; returns that folder, or the empty text.
std::string configureWaveOutput(const std::string& wavFile, std::string& error) {
  if (wavFile.find_first_of("\r\n") != std::string::npos) {
    error = "--audio-wav: the file name must not contain line breaks";
    return "";
  }
  std::error_code ec;
  auto abs = std::filesystem::absolute(wavFile, ec);
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "railhaul-audio-XXXXXX").string();
  if (ec || !mkdtemp(pattern.data())) {
    error = std::string("--audio-wav: no private folder for the sound configuration: ") + std::strerror(errno);
    return "";
  }
  std::string conf = pattern + "/alsoft.conf";
  int fd = ::open(conf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  std::string text = "[general]\ndrivers = wave\n[wave]\nfile = " + (ec ? wavFile : abs.string()) + "\n";
  bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  if (fd >= 0) ::close(fd);
  if (!ok) {
    std::filesystem::remove_all(pattern, ec);
    return "";
  }
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  return pattern;
}

// Without a sound card, ALSA under the sound library prints a screen of errors while the library
// tries each device, and the library adds its own; the game says it in one line. ALSA's are
// passed to a handler that drops them, and the library's level comes from ALSOFT_LOGLEVEL, read
// when it first starts (set here for that start only). Standard error itself is left alone: the
// device opens while the game's other threads run, and their lines must not be lost.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

bool quietSoundLibraries() {
  if (std::getenv("ALSOFT_LOGLEVEL")) return false;  // the player asked to see them
  if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quietAlsa);
    // Kept open: the handler must outlive every use of the library.
  }
  return setenv("ALSOFT_LOGLEVEL", "0", 0) == 0;
}

// Under AddressSanitizer the device opens on the calling thread: LeakSanitizer's record of the
// dynamic TLS of libraries opened on another thread goes wrong with the clang and glibc of
// Debian 12 (the sound library opens its back ends as it tries them).
constexpr bool kOpenOnWorker = !kAddressSanitizer;

void openDevice(std::string confDir, bool unsetLogLevel) {
  auto& s = au();
  s.device = alcOpenDevice(nullptr);
  // The library has read its configuration and its log level: nothing of them stays behind.
  if (unsetLogLevel) unsetenv("ALSOFT_LOGLEVEL");
  if (!confDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(confDir, ec);
    unsetenv("ALSOFT_CONF");
  }
  if (!s.device) return;
  // The game uses no effect sends: without them every one of the context's voices is smaller
  // (about 0.8 MB of the 8.7 MB it lays out at once).
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
  s.context = alcCreateContext(s.device, attributes);
  if (!s.context || !alcMakeContextCurrent(s.context)) {
    if (s.context) alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
  }
}

class AudioSystem : public System {
 public:
  const char* name() const override { return "audio"; }
  void lateUpdate() override {
    holdLoopsInPause();
    auto& os = au().oneShots;
    for (auto it = os.begin(); it != os.end();) {
      if (Time::unscaledTime >= it->endsAt) {
        Audio::freeSource(it->source);
        it = os.erase(it);
      } else {
        ++it;
      }
    }
  }
  void render() override { startSynthesis(); }
  // While the game's time stands still (a pause menu, an advert) its loops, the engines above
  // all, hold where they are and go on from there when time runs again. One-shots finish, and
  // the game's own view of what plays does not change. A window that is only away keeps them,
  // quieter.
  static void holdLoopsInPause() {
    if (Audio::silent()) return;
    bool hold = Focus::gameTimeScale() == 0;
    for (AudioSource* s : au().played) {
      if (!s->alSource) continue;
      if (hold && !s->heldByPause && s->loop && s->wantPlaying) {
        alSourcePause(s->alSource);
        s->heldByPause = true;
      } else if (!hold && s->heldByPause) {
        s->heldByPause = false;
        if (s->loop && s->wantPlaying) alSourcePlay(s->alSource);
      }
    }
  }
  void sceneUnloading() override {
    for (auto& o : au().oneShots) Audio::freeSource(o.source);
    au().oneShots.clear();
  }
};
}  // namespace

void Audio::prepare(bool headless, const std::string& wavFile) {
  auto& s = au();
  if (s.prepared) return;
  s.prepared = true;
  // The environment is set up here, before the game starts other threads: changing it while
  // another thread reads it is not safe.
  std::string confDir = wavFile.empty() ? "" : configureWaveOutput(wavFile, s.prepareError);
  if (wavFile.empty() && headless && !std::getenv("ALSOFT_DRIVERS")) setenv("ALSOFT_DRIVERS", "null", 1);
  bool unsetLogLevel = quietSoundLibraries();
  // Opening the device takes 5-30 ms (a sound server's connection, the context's voices): it is
  // done while the window opens.
  if (kOpenOnWorker) s.opening = std::thread(openDevice, confDir, unsetLogLevel);
  else openDevice(confDir, unsetLogLevel);
}

void Audio::init(bool headless, const std::string& wavFile) {
  auto& s = au();
  if (s.initialised) return;
  prepare(headless, wavFile);
  s.initialised = true;
  if (s.opening.joinable()) s.opening.join();
  if (!s.prepareError.empty()) LOG_ERROR("{}", s.prepareError);
  if (!s.device) {
    // A WAV file that cannot be made is the likely cause: say so, with the system's reason.
    if (int err = wavFile.empty() ? 0 : cannotWrite(wavFile))
      LOG_WARN("--audio-wav: '{}' cannot be written ({}); the game runs silent", wavFile, std::strerror(err));
    else
      LOG_WARN("no sound device could be opened; the game runs silent (ALSOFT_LOGLEVEL=3 shows why)");
    return;
  }
  alListenerf(AL_GAIN, 1.f);
  std::atexit([] {
    auto& st = au();
    for (auto& [n, b] : st.buffers) alDeleteBuffers(1, &b);
    st.buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(st.context);
    alcCloseDevice(st.device);
    st.context = nullptr;
    st.device = nullptr;
  });
  LOG_INFO("sound on {}", alcGetString(s.device, ALC_DEVICE_SPECIFIER));
}

bool Audio::silent() { return au().context == nullptr; }

const AudioClip* Audio::clip(const std::string& name) {
  auto& s = withClips();
  auto it = s.clips.find(name);
  return it == s.clips.end() ? nullptr : &it->second;
}

std::vector<std::string> Audio::clipNames() {
  std::vector<std::string> out;
  for (auto& [k, v] : withClips().clips) out.push_back(k);
  return out;
}

unsigned int Audio::bufferOf(const std::string& clip) {
  auto& s = withClips();
  auto it = s.buffers.find(clip);
  return it == s.buffers.end() ? 0 : it->second;
}

unsigned int Audio::newSource() {
  if (silent()) return 0;
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) return 0;
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  return s;
}

void Audio::freeSource(unsigned int s) {
  if (!s || silent()) return;
  alSourceStop(s);
  alDeleteSources(1, &s);
}

void Audio::playOneShot(const std::string& name, float pitch, float volume) {
  const AudioClip* c = clip(name);
  if (!c) {
    if (warnOnce(name)) LOG_WARN("no sound clip named '{}'", name);
    return;
  }
  pitch = std::max(pitch, 0.01f);
  unsigned int s = newSource();
  if (!s) return;
  alSourcei(s, AL_BUFFER, ALint(bufferOf(name)));
  alSourcef(s, AL_PITCH, pitch);
  alSourcef(s, AL_GAIN, std::max(0.f, volume) * volumeOf(name));
  alSourcePlay(s);
  au().oneShots.push_back({s, Time::unscaledTime + double(c->length() / pitch) + 0.1, name});
}

// AudioSource: the logical state follows unscaled game time, so headless runs are exact.
void AudioSource::play() {
  if (auto& p = au().played; std::find(p.begin(), p.end(), this) == p.end()) p.push_back(this);
  wantPlaying = true;
  startedAt = Time::unscaledTime;
  const AudioClip* c = Audio::clip(clip);
  if (!c) {
    if (!clip.empty() && warnOnce(clip)) LOG_WARN("no sound clip named '{}'", clip);
    wantPlaying = false;
    return;
  }
  if (Audio::silent()) return;
  if (!alSource) alSource = Audio::newSource();
  if (!alSource) return;
  alSourceStop(alSource);
  if (boundClip != clip) {
    alSourcei(alSource, AL_BUFFER, ALint(Audio::bufferOf(clip)));
    boundClip = clip;
  }
  LateUpdate();
  alSourcePlay(alSource);
  heldByPause = false;
}

void AudioSource::stop() {
  wantPlaying = false;
  if (alSource) alSourceStop(alSource);
}

void AudioSource::pause() {
  wantPlaying = false;
  if (alSource) alSourcePause(alSource);
}

bool AudioSource::isPlaying() const {
  if (!wantPlaying) return false;
  if (loop) return true;
  const AudioClip* c = Audio::clip(clip);
  if (!c) return false;
  return (Time::unscaledTime - startedAt) * double(std::max(pitch, 0.01f)) < double(c->length());
}

void AudioSource::playOneShot(const std::string& clipName) {
  if (mute) return;
  Audio::playOneShot(clipName, pitch, volume * AudioListener::volume);
}

void AudioSource::OnEnable() {
  if (playOnAwake) play();
}

void AudioSource::OnDisable() { stop(); }

void AudioSource::OnDestroy() {
  Audio::freeSource(alSource);
  alSource = 0;
}

AudioSource::~AudioSource() {
  auto& p = au().played;
  p.erase(std::remove(p.begin(), p.end(), this), p.end());
}

namespace {
bool deviceIsPlaying(unsigned int source) {
  if (!source || Audio::silent()) return false;
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}
}  // namespace

std::vector<Audio::Playing> Audio::playing() {
  std::vector<Playing> out;
  for (AudioSource* s : au().played) {
    bool heard = deviceIsPlaying(s->alSource), logical = s->isPlaying();
    if (!heard && !logical) continue;
    GameObject* o = s->gameObject();
    out.push_back({o ? o->path() : std::string("?"), s->boundClip.empty() ? s->clip : s->boundClip, heard, logical});
  }
  for (auto& o : au().oneShots)
    if (deviceIsPlaying(o.source)) out.push_back({"one-shot", o.clip, true, true});
  return out;
}

void AudioSource::LateUpdate() {
  if (!alSource) return;
  alSourcef(alSource, AL_PITCH, std::max(pitch, 0.01f));
  alSourcef(alSource, AL_GAIN, mute ? 0.f : std::max(0.f, volume) * AudioListener::volume * Audio::volumeOf(clip));
  alSourcei(alSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::describe(Describe<AudioSource>& d) {
  d.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop, false)
      .field("pitch", &AudioSource::pitch, 1.f)
      .field("volume", &AudioSource::volume, 1.f)
      .field("mute", &AudioSource::mute, false)
      .field("playOnAwake", &AudioSource::playOnAwake, false)
      .op("play", &AudioSource::play)
      .op("Play", &AudioSource::play)
      .op("stop", &AudioSource::stop)
      .op("Stop", &AudioSource::stop)
      .op("pause", &AudioSource::pause)
      .op("playOneShot", &AudioSource::playOneShot)
      .op("PlayOneShot", &AudioSource::playOneShot);
}

float AudioListener::volume = 1;

namespace {
float gMasterGain = 1;
}

float Audio::musicVolume = 1;
float Audio::effectsVolume = 1;

float Audio::volumeOf(const std::string& clip) {
  return std::clamp(clip == "music" ? musicVolume : effectsVolume, 0.f, 1.f);
}

void Audio::setMasterGain(float g) {
  gMasterGain = std::clamp(g, 0.f, 1.f);
  if (!silent()) alListenerf(AL_GAIN, std::max(0.f, AudioListener::volume) * gMasterGain);
}

float Audio::masterGain() { return gMasterGain; }

void AudioListener::LateUpdate() {
  if (!Audio::silent()) alListenerf(AL_GAIN, std::max(0.f, volume) * gMasterGain);
}

void AudioListener::describe(Describe<AudioListener>& d) {}

void registerAudioComponents() {
  auto& r = ComponentRegistry::get();
  r.add<AudioSource>("AudioSource");
  r.add<AudioListener>("AudioListener");
}

void installAudioSystem(bool headless, const std::string& wavFile) {
  Audio::musicVolume = float(std::clamp(Settings::getDouble("music_volume", 1), 0.0, 1.0));
  Audio::effectsVolume = float(std::clamp(Settings::getDouble("effects_volume", 1), 0.0, 1.0));
  Audio::init(headless, wavFile);
  Engine::addSystem(std::make_shared<AudioSystem>());
}
