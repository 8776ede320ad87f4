// Clip synthesis: engines are looped pulse trains with harmonics, the horn a two-tone chord,
// jingles short melodies of bell tones, music a looping four-bar tune.
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
constexpr float kTau = 6.2831853f;

struct Buf {
  int rate;
  std::vector<float> s;
  Buf(int r, float seconds) : rate(r), s(size_t(seconds * float(r)), 0.f) {}
  float t(size_t i) const { return float(i) / float(rate); }
};

// A small deterministic noise source, so every run makes the same clips.
struct Noise {
  uint32_t x = 0x9e3779b9u;
  float next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return float(x) / 2147483648.f - 1.f;
  }
};

float midi(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// Attack-decay envelope of a struck or plucked tone.
float pluck(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// A bell-like tone (fundamental plus soft inharmonic partials) added at `start`.
void bell(Buf& b, float start, float freq, float len, float gain) {
  size_t i0 = size_t(start * float(b.rate)), n = size_t(len * float(b.rate));
  for (size_t k = 0; k < n && i0 + k < b.s.size(); ++k) {
    float t = float(k) / float(b.rate);
    float e = pluck(t, 0.004f, len * 0.35f);
    float v = std::sin(kTau * freq * t) + 0.35f * std::sin(kTau * freq * 2.01f * t) * std::exp(-t * 6) +
              0.15f * std::sin(kTau * freq * 3.02f * t) * std::exp(-t * 10);
    b.s[i0 + k] += gain * e * v;
  }
}

// A warm square-ish tone for melodies and the bass of the music.
void tone(Buf& b, float start, float freq, float len, float gain, float brightness = 0.3f) {
  size_t i0 = size_t(start * float(b.rate)), n = size_t(len * float(b.rate));
  for (size_t k = 0; k < n && i0 + k < b.s.size(); ++k) {
    float t = float(k) / float(b.rate);
    float e = std::min(1.f, t / 0.01f) * std::min(1.f, (len - t) / 0.04f) * std::exp(-t * 1.5f);
    float v = std::sin(kTau * freq * t) + brightness * std::sin(kTau * freq * 3 * t) / 3 +
              brightness * 0.5f * std::sin(kTau * freq * 5 * t) / 5;
    b.s[i0 + k] += gain * std::max(0.f, e) * v;
  }
}

// A diesel engine: firing pulses at `rate` per second, low harmonics, some rattle. Whole cycles
// fill the clip, so it loops without a click.
Buf engine(int sr, float fireRate, float seconds, float rattle) {
  Buf b(sr, seconds);
  float f = std::round(fireRate * seconds) / seconds;
  Noise nz;
  float lp = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = b.t(i);
    float ph = std::fmod(t * f, 1.f);
    float pulse = std::exp(-ph * 7.f);
    float body = 0.55f * std::sin(kTau * f * t) + 0.3f * std::sin(kTau * f * 2 * t) + 0.15f * std::sin(kTau * f * 0.5f * t);
    lp += 0.08f * (nz.next() - lp);
    b.s[i] = 0.55f * body * (0.6f + 0.4f * pulse) + rattle * lp * pulse;
  }
  return b;
}

std::vector<short> finish(const Buf& b, float peak = 0.8f, float fade = 0.004f) {
  float m = 1e-6f;
  for (float v : b.s) m = std::max(m, std::fabs(v));
  std::vector<short> out(b.s.size());
  size_t nf = size_t(fade * float(b.rate));
  for (size_t i = 0; i < b.s.size(); ++i) {
    float g = peak / m;
    if (nf > 0 && i < nf) g *= float(i) / float(nf);
    if (nf > 0 && b.s.size() - i <= nf) g *= float(b.s.size() - i) / float(nf);
    out[i] = short(std::clamp(b.s[i] * g, -1.f, 1.f) * 32767.f);
  }
  return out;
}
}  // namespace

std::map<std::string, AudioClip> synthesiseClips(int sr) {
  std::map<std::string, AudioClip> clips;
  auto add = [&](const std::string& name, std::vector<short> s) {
    AudioClip c;
    c.name = name;
    c.sampleRate = sr;
    c.samples = std::move(s);
    clips[name] = std::move(c);
  };

  // Loops: no fade at the ends, whole cycles.
  add("engine_idle", finish(engine(sr, 14, 1.0f, 0.5f), 0.6f, 0));
  add("engine_slow", finish(engine(sr, 24, 1.0f, 0.6f), 0.65f, 0));
  add("engine_fast", finish(engine(sr, 42, 1.0f, 0.7f), 0.7f, 0));

  {  // Two-tone air horn with a slow attack and a soft end.
    Buf b(sr, 1.3f);
    for (size_t i = 0; i < b.s.size(); ++i) {
      float t = b.t(i);
      float e = std::min(1.f, t / 0.06f) * std::min(1.f, (1.3f - t) / 0.25f);
      float v = 0;
      for (float f : {311.1f, 370.0f, 466.2f})
        for (int h = 1; h <= 6; ++h) v += std::sin(kTau * f * float(h) * t) / float(h * h) * (h == 1 ? 1.f : 0.8f);
      b.s[i] = e * v;
    }
    add("horn", finish(b));
  }
  {  // Brake squeal: a wavering high tone over grinding noise.
    Buf b(sr, 1.4f);
    Noise nz;
    float lp = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
      float t = b.t(i);
      float e = std::min(1.f, t / 0.08f) * std::min(1.f, (1.4f - t) / 0.4f);
      float f = 2650.f + 80.f * std::sin(kTau * 5.5f * t);
      lp += 0.25f * (nz.next() - lp);
      b.s[i] = e * (0.45f * std::sin(kTau * f * t) + 0.2f * std::sin(kTau * f * 1.5f * t) + 0.35f * lp);
    }
    add("brake", finish(b, 0.6f));
  }
  {  // Explosion: a thump under a roar of noise whose rumble darkens as it dies away.
    Buf b(sr, 1.8f);
    Noise nz;
    float lp = 0, lp2 = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
      float t = b.t(i);
      float e = std::min(1.f, t / 0.005f) * std::exp(-t * 2.6f);
      float k = 0.35f * std::exp(-t * 3.f) + 0.02f;  // the noise's low-pass, closing with time
      lp += k * (nz.next() - lp);
      lp2 += k * (lp - lp2);
      float thump = std::sin(kTau * (55.f - 20.f * t) * t) * std::exp(-t * 5.f);
      b.s[i] = e * (0.8f * lp2 / (0.2f + k) + 0.9f * thump);
    }
    add("explosion", finish(b, 0.85f));
  }
  {  // Pop: a quick falling blip.
    Buf b(sr, 0.09f);
    float ph = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
      float t = b.t(i);
      ph += kTau * (900.f - 6000.f * t) / float(sr);
      b.s[i] = std::sin(ph) * std::exp(-t * 40);
    }
    add("pop", finish(b));
  }
  {  // Coins: a rising arpeggio of bells.
    Buf b(sr, 0.9f);
    float notes[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k) bell(b, 0.07f * float(k), midi(notes[k]), 0.6f, 0.5f);
    add("reward", finish(b));
  }
  {  // Win: a bright major phrase ending on a chord.
    Buf b(sr, 1.8f);
    float mel[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) tone(b, 0.14f * float(k), midi(mel[k]), 0.3f, 0.5f);
    for (float n : {72.f, 76.f, 79.f, 84.f}) tone(b, 0.56f, midi(n), 1.2f, 0.3f);
    for (float n : {48.f, 60.f}) tone(b, 0.56f, midi(n), 1.2f, 0.35f, 0.1f);
    add("jingle_win", finish(b));
  }
  {  // Fail: a slow falling phrase, minor.
    Buf b(sr, 1.7f);
    float mel[] = {67, 66, 65, 64};
    for (int k = 0; k < 4; ++k) tone(b, 0.3f * float(k), midi(mel[k]), k == 3 ? 0.8f : 0.32f, 0.5f, 0.5f);
    tone(b, 0.9f, midi(40), 0.8f, 0.4f, 0.2f);
    add("jingle_fail", finish(b));
  }
  {  // Tile move: a short wooden slide and knock.
    Buf b(sr, 0.14f);
    Noise nz;
    float lp = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
      float t = b.t(i);
      lp += 0.3f * (nz.next() - lp);
      b.s[i] = 0.5f * lp * std::exp(-t * 25) + std::sin(kTau * 190.f * t) * std::exp(-t * 45);
    }
    add("tile_move", finish(b, 0.7f));
  }
  {  // Star: a sparkle of two high bells.
    Buf b(sr, 0.6f);
    bell(b, 0, midi(91), 0.5f, 0.5f);
    bell(b, 0.08f, midi(96), 0.5f, 0.45f);
    add("star", finish(b));
  }
  {  // Goal: a short fanfare.
    Buf b(sr, 1.0f);
    float mel[] = {67, 72, 76};
    for (int k = 0; k < 3; ++k) tone(b, 0.1f * float(k), midi(mel[k]), 0.25f, 0.45f, 0.45f);
    for (float n : {72.f, 76.f, 79.f}) tone(b, 0.3f, midi(n), 0.7f, 0.3f, 0.45f);
    add("goal", finish(b));
  }
  {  // Click: a crisp tick for buttons.
    Buf b(sr, 0.035f);
    for (size_t i = 0; i < b.s.size(); ++i) {
      float t = b.t(i);
      b.s[i] = std::sin(kTau * 1800.f * t) * std::exp(-t * 160) + 0.5f * std::sin(kTau * 600.f * t) * std::exp(-t * 90);
    }
    add("click", finish(b, 0.6f));
  }
  {  // Reversing beep: half a second of tone, half of silence; loops.
    Buf b(sr, 1.0f);
    for (size_t i = 0; i < b.s.size(); ++i) {
      float t = b.t(i);
      b.s[i] = t < 0.45f ? std::sin(kTau * 1100.f * t) * std::min(1.f, (0.45f - t) * 200.f) * std::min(1.f, t * 200.f) : 0.f;
    }
    add("reverse_beep", finish(b, 0.5f, 0));
  }
  {  // Music: four bars at 112 beats a minute, bass, chords and a tune; loops seamlessly.
    const float beat = 60.f / 112.f;
    const float len = beat * 16;
    Buf b(sr, len);
    float roots[] = {48, 45, 41, 43};  // C, A minor, F, G
    float chords[4][3] = {{64, 67, 72}, {64, 69, 72}, {65, 69, 72}, {62, 67, 71}};
    float tune[16] = {76, 79, 81, 79, 76, 72, 74, 76, 77, 76, 74, 72, 74, 71, 72, 74};
    for (int bar = 0; bar < 4; ++bar) {
      for (int k = 0; k < 4; ++k) {
        float at = beat * float(bar * 4 + k);
        tone(b, at, midi(roots[bar] - (k % 2 ? 0.f : 12.f) + 12.f), beat * 0.9f, 0.32f, 0.15f);
        if (k % 2 == 1)
          for (float n : chords[bar]) tone(b, at, midi(n), beat * 0.8f, 0.09f, 0.2f);
        bell(b, at, midi(tune[bar * 4 + k]), beat * 1.5f, 0.22f);
      }
    }
    add("music", finish(b, 0.5f, 0.005f));
  }
  return clips;
}
