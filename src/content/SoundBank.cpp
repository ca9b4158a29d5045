/*
 * Synthesizes the game's sounds from tones and filtered noise. Each recipe shapes its layers with
 * envelopes and filters, sums them with MixInto at their start times and hands the result to
 * Finish, which sets the level and makes the clip. Sounds builds the bank on the first request and
 * stores it as a service of the application, so later calls return the same bank.
 */
#include "content/SoundBank.hpp"

#include <cmath>
#include <memory>

#include "platform/app/Application.hpp"
#include "platform/audio/Synth.hpp"

namespace isl::content {

namespace {
using namespace isl::synth;

// Takes the buffer by value, so the caller's copy is untouched. Since every clip is normalized
// here, peak decides how loud it is beside the others, and gains inside a recipe only balance its
// layers. The music passes false for declick because a fade at its ends would be heard at each
// loop.
AudioClipPtr Finish(const char* name, Buffer b, float peak = 0.9f, bool declick = true) {
  Normalize(b, peak);
  if (declick) Declick(b);
  return AudioClip::FromFloats(name, kRate, b);
}

// Filled by position in BuildSoundBank, so the order of the fields matters. Decay and length are
// in seconds, cutoff and thump in hertz.
struct ShotRecipe {
  const char* name;
  float decay, cutoff, thump, drive, length;
  uint32_t seed;
};

// Layers a bright noise crack, a falling sine body and a quieter, duller noise tail with three
// times the crack's decay. For the pistol the body slides from 160 to 56 Hz over 0.21 s and the
// tail's decay is 0.15 s. The tail's seed is offset so that it does not repeat the crack's noise.
AudioClipPtr Gunshot(const ShotRecipe& r) {
  Buffer crack = Noise(r.length, r.seed);
  Envelope(crack, 0.001f, r.decay);
  LowPass(crack, r.cutoff);
  Buffer body = Tone(Wave::Sine, r.thump, r.thump * 0.35f, r.length * 0.6f);
  Envelope(body, 0.002f, r.decay * 1.5f);
  Buffer tail = Noise(r.length, r.seed + 7, 0.25f);
  Envelope(tail, 0.01f, r.decay * 3);
  LowPass(tail, 900);
  Buffer out;
  MixInto(out, crack);
  MixInto(out, body, 0, 0.9f);
  MixInto(out, tail);
  Drive(out, r.drive);
  return Finish(r.name, out);
}

Buffer Click(float seconds, uint32_t seed, float cutoff) {
  Buffer c = Noise(seconds, seed);
  HighPass(c, cutoff);
  Envelope(c, 0.0005f, seconds * 0.3f);
  return c;
}

Buffer Thud(float seconds, float f0, float cutoff, uint32_t seed) {
  Buffer n = Noise(seconds, seed);
  LowPass(n, cutoff);
  LowPass(n, cutoff);
  Envelope(n, 0.003f, seconds * 0.25f);
  Buffer s = Tone(Wave::Sine, f0, f0 * 0.5f, seconds);
  Envelope(s, 0.002f, seconds * 0.3f);
  Buffer out;
  MixInto(out, n);
  MixInto(out, s, 0, 0.8f);
  return out;
}

// A voice-like tone: a saw through a low-pass, gliding between pitches.
Buffer Voice(float f0, float f1, float seconds, float formant, float attack, float decay) {
  Buffer v = Tone(Wave::Saw, f0, f1, seconds);
  // The seed follows the pitch, so voices with different f0 get different breath noise. Mixing it
  // in before the filters gives breath and saw the same colour.
  Buffer breath = Noise(seconds, static_cast<uint32_t>(f0 * 13), 0.15f);
  MixInto(v, breath);
  LowPass(v, formant);
  LowPass(v, formant * 1.5f);
  Envelope(v, attack, decay);
  return v;
}

// Plays semitones counted from A4, one every step seconds. A note lasts 1.5 steps and so overlaps
// the next, while the final one rings for its own length: the pick-up's three notes start at 0,
// 0.06 and 0.12 s and the sound ends at 0.27 s.
Buffer Notes(Wave w, const std::vector<int>& semis, float step, float last, float decay) {
  Buffer out;
  for (size_t i = 0; i < semis.size(); ++i) {
    float len = i + 1 == semis.size() ? last : step * 1.5f;
    Buffer n = Tone(w, Note(semis[i]), Note(semis[i]), len, 0.6f);
    Envelope(n, 0.005f, i + 1 == semis.size() ? last * 0.4f : decay);
    MixInto(out, n, step * i);
  }
  return out;
}

AudioClipPtr Music() {
  // Four bars at 120 beats a minute (8 s), built to loop without a seam.
  const float beat = 0.5f, total = 8.0f;
  Buffer out = Silence(total);
  const int bass[4] = {-24, -28, -21, -26};  // A2, F2, C3, G2 (from A4)
  // The chords are A minor, F major, C major and G major, matching the bass roots.
  const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};
  for (int bar = 0; bar < 4; ++bar) {
    for (int b = 0; b < 4; ++b) {
      float t = (bar * 4 + b) * beat;
      Buffer kick = Tone(Wave::Sine, 130, 45, 0.25f);
      Envelope(kick, 0.002f, 0.08f);
      MixInto(out, kick, t, 0.9f);
      Buffer hat = Noise(0.05f, 100 + bar * 4 + b);
      HighPass(hat, 6000);
      Envelope(hat, 0.001f, 0.015f);
      MixInto(out, hat, t + beat * 0.5f, 0.25f);
      int semi = bass[bar] + (b == 2 ? 12 : 0);
      Buffer bs = Tone(Wave::Triangle, Note(semi), Note(semi), beat * 0.9f, 0.5f);
      Envelope(bs, 0.01f, 0.25f);
      MixInto(out, bs, t);
    }
    for (int k = 0; k < 3; ++k) {
      Buffer pad =
          Tone(Wave::Sine, Note(chords[bar][k] - 12), Note(chords[bar][k] - 12), 4 * beat, 0.12f);
      AttackHoldRelease(pad, 0.2f, 1.2f);
      MixInto(out, pad, bar * 4 * beat);
    }
    // An arpeggio on the off-beats of the second half.
    for (int s = 0; s < 4; ++s) {
      Buffer arp =
          Tone(Wave::Square, Note(chords[bar][s % 3]), Note(chords[bar][s % 3]), 0.2f, 0.08f);
      Envelope(arp, 0.003f, 0.06f);
      LowPass(arp, 3000);
      // Half-beat steps over the bar's last two beats: 1.0, 1.25, 1.5 and 1.75 s in the first bar.
      // The fourth step returns to the chord's first note.
      MixInto(out, arp, bar * 4 * beat + 2 * beat + s * beat * 0.5f);
    }
  }
  // Tails past the end wrap to the start, so the loop point is seamless.
  Buffer wrapped(out.begin(), out.begin() + static_cast<long>(total * kRate));
  // The overrun must stay shorter than the loop itself, or the index would pass the end of
  // wrapped.
  for (size_t i = wrapped.size(); i < out.size(); ++i) wrapped[i - wrapped.size()] += out[i];
  return Finish("music-loop", wrapped, 0.7f, false);
}

}  // namespace

SoundBank BuildSoundBank() {
  SoundBank s;
  s.pistolShot = Gunshot({"gunshot-pistol", 0.05f, 5000, 160, 2.5f, 0.35f, 11});
  s.smgShot = Gunshot({"gunshot-smg", 0.035f, 6500, 180, 2.0f, 0.25f, 12});
  s.rifleShot = Gunshot({"gunshot-rifle", 0.08f, 4200, 110, 3.0f, 0.5f, 13});
  s.shotgunShot = Gunshot({"gunshot-shotgun", 0.14f, 2600, 80, 3.5f, 0.7f, 14});
  s.sniperShot = Gunshot({"gunshot-sniper", 0.18f, 3500, 70, 4.0f, 1.0f, 15});
  {
    // A click at 0, a band of sliding noise from 0.3 to 0.48 s, then clicks at 0.55 and 0.8 s.
    Buffer b;
    MixInto(b, Click(0.03f, 21, 2500), 0.0f);
    Buffer slide = Noise(0.18f, 22, 0.4f);
    HighPass(slide, 1500);
    LowPass(slide, 5000);
    AttackHoldRelease(slide, 0.04f, 0.08f);
    MixInto(b, slide, 0.3f);
    MixInto(b, Click(0.04f, 23, 1800), 0.55f);
    MixInto(b, Click(0.03f, 24, 3000), 0.8f);
    s.reload = Finish("reload", b);
  }
  s.pickUp = Finish("pick-up", Notes(Wave::Square, {7, 12, 19}, 0.06f, 0.15f, 0.04f), 0.6f);
  s.drop = Finish("drop", Thud(0.25f, 120, 600, 31));
  {
    // A spent case: a bright clink and a smaller one as it bounces.
    Buffer b;
    for (int bounce = 0; bounce < 2; ++bounce) {
      float gain = bounce ? 0.45f : 1.0f;
      Buffer ring = Tone(Wave::Sine, 3900, 3800, 0.09f);
      Envelope(ring, 0.0005f, 0.025f);
      Buffer over = Tone(Wave::Sine, 6100, 6000, 0.06f);
      Envelope(over, 0.0005f, 0.015f);
      MixInto(b, ring, bounce * 0.09f, gain);
      MixInto(b, over, bounce * 0.09f, gain * 0.5f);
    }
    s.shell = Finish("shell", b, 0.5f);
  }
  for (int i = 0; i < 4; ++i) {
    // Each variant is a little higher and brighter than the last, from 90 up to 126 Hz, with its
    // own noise, so that steps do not sound identical. Names count from 1: footsteps[0] is
    // "footstep-1".
    Buffer f = Thud(0.12f, 90.0f + i * 12, 700.0f + i * 150, 40 + i);
    Buffer grit = Noise(0.06f, 50 + i, 0.3f);
    HighPass(grit, 2000);
    Envelope(grit, 0.002f, 0.015f);
    MixInto(f, grit);
    s.footsteps.push_back(Finish(("footstep-" + std::to_string(i + 1)).c_str(), f, 0.7f));
  }
  s.landing = Finish("landing", Thud(0.45f, 80, 500, 60));
  {
    Buffer w = Noise(1.2f, 70);
    LowPass(w, 900);
    LowPass(w, 1400);
    // Cloth flapping as the canopy fills.
    for (size_t i = 0; i < w.size(); ++i)
      w[i] *= 0.6f + 0.4f * std::sin(2 * kPi * 9.0f * i / kRate);
    AttackHoldRelease(w, 0.05f, 0.5f);
    Buffer pop = Thud(0.2f, 140, 800, 71);
    MixInto(w, pop, 0.0f, 1.2f);
    s.parachute = Finish("parachute", w);
  }
  s.pain = Finish("pain", Voice(240, 170, 0.3f, 900, 0.01f, 0.12f));
  {
    Buffer d = Voice(210, 80, 0.9f, 700, 0.02f, 0.35f);
    MixInto(d, Thud(0.4f, 70, 400, 81), 0.55f, 0.8f);
    s.death = Finish("death", d);
  }
  {
    Buffer sh = Voice(300, 390, 0.2f, 1600, 0.01f, 0.3f);
    // Takes over at 390 Hz, where the first glide ends, and starts 0.02 s before that end so that
    // no gap is heard.
    MixInto(sh, Voice(390, 260, 0.3f, 1500, 0.005f, 0.15f), 0.18f);
    s.shout = Finish("shout", sh);
  }
  {
    Buffer b;
    for (int i = 0; i < 2; ++i) {
      Buffer t = Tone(Wave::Square, 880, 880, 0.14f, 0.5f);
      LowPass(t, 4000);
      AttackHoldRelease(t, 0.005f, 0.1f);
      MixInto(b, t, i * 0.25f);
    }
    s.warningBeep = Finish("warning-beep", b, 0.6f);
  }
  {
    Buffer m;
    for (float f : {1230.0f, 1870.0f, 2640.0f, 3410.0f}) {
      Buffer p = Tone(Wave::Sine, f, f * 0.98f, 0.6f, 0.4f);
      Envelope(p, 0.001f, 0.12f);
      MixInto(m, p);
    }
    Buffer crack = Click(0.08f, 90, 1200);
    MixInto(m, crack, 0, 1.5f);
    MixInto(m, Thud(0.2f, 150, 900, 91), 0.02f, 0.6f);
    s.helmetBreak = Finish("helmet-break", m);
  }
  {
    Buffer h = Notes(Wave::Sine, {3, 7, 10, 15}, 0.09f, 0.5f, 0.12f);
    Buffer shimmer = Noise(0.8f, 100, 0.08f);
    HighPass(shimmer, 5000);
    AttackHoldRelease(shimmer, 0.2f, 0.2f);
    MixInto(h, shimmer);
    s.heal = Finish("heal", h, 0.7f);
  }
  s.levelUp = Finish("level-up", Notes(Wave::Square, {3, 7, 10, 15, 15}, 0.1f, 0.7f, 0.08f), 0.7f);
  s.win = Finish("win", Notes(Wave::Triangle, {-9, -5, -2, 3, -2, 3, 7}, 0.16f, 1.0f, 0.15f), 0.8f);
  s.lose = Finish("lose", Notes(Wave::Saw, {-2, -3, -4, -5}, 0.35f, 1.2f, 0.3f), 0.6f);
  {
    Buffer l;
    // Five bursts stepping from 300 down to 228 Hz. Each lasts 0.13 s and they start 0.19 s apart,
    // which leaves 0.06 s of silence between them.
    for (int i = 0; i < 5; ++i) {
      float f = 300.0f - i * 18;
      MixInto(l, Voice(f, f * 0.9f, 0.13f, 1300, 0.01f, 0.05f), i * 0.19f);
    }
    s.laughter = Finish("laughter", l, 0.8f);
  }
  {
    Buffer c = Tone(Wave::Sine, 1600, 1200, 0.04f, 0.6f);
    Envelope(c, 0.001f, 0.012f);
    MixInto(c, Click(0.01f, 110, 3000), 0, 0.5f);
    s.buttonClick = Finish("button-click", c, 0.6f);
  }
  s.music = Music();
  return s;
}

// A clip field added to the struct must be listed here too, or Find will not see it. Fields that
// are not set appear as null entries.
std::vector<AudioClipPtr> SoundBank::All() const {
  std::vector<AudioClipPtr> v = {
      pistolShot, smgShot,   rifleShot, shotgunShot, sniperShot,  reload,      pickUp,      drop,  shell,
      landing,    parachute, pain,      death,       shout,       warningBeep, helmetBreak, heal,
      levelUp,    win,       lose,      laughter,    buttonClick, music};
  v.insert(v.end(), footsteps.begin(), footsteps.end());
  return v;
}

// Searches a fresh list from All on every call. The null check lets it work on a partly filled
// bank, and if two clips share a name the first in All's order wins.
AudioClipPtr SoundBank::Find(const std::string& name) const {
  for (auto& c : All())
    if (c && c->name() == name) return c;
  return nullptr;
}

// The reference points to the bank held by the application, so it must not be used after that
// service is gone.
const SoundBank& Sounds(Application& app) {
  if (SoundBank* s = app.GetService<SoundBank>()) return *s;
  auto bank = std::make_shared<SoundBank>(BuildSoundBank());
  app.SetService<SoundBank>(bank);
  return *bank;
}

}  // namespace isl::content
