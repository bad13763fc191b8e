#include "music/instruments.h"

#include <cmath>

#include "music/synth.h"

namespace forge::music {

namespace {

// One-shot samples start with a silent word (players loop the first word
// after the end) and end in a short linear fade so a cut-off tail does not
// click.
Sample OneShot(const char* name, Signal signal, int volume, int fadeSamples) {
  Normalize(signal, 1.0);
  const std::size_t n = signal.size();
  for (int i = 0; i < fadeSamples && static_cast<std::size_t>(i) < n; ++i) {
    signal[n - 1 - i] *= static_cast<double>(i) / fadeSamples;
  }
  Sample s;
  s.Name = name;
  s.Data = {0, 0};
  const std::vector<std::int8_t> pcm = ToPcm8(signal);
  s.Data.insert(s.Data.end(), pcm.begin(), pcm.end());
  if (s.Data.size() % 2 != 0) s.Data.push_back(0);
  s.Volume = volume;
  return s;
}

// A looping sample: `attack` samples of onset, then a loop of `loop`
// samples whose content is periodic, so the jump back is seamless.
Sample Looping(const char* name, Signal signal, int attack, int loop, int volume) {
  Normalize(signal, 1.0);
  Sample s;
  s.Name = name;
  s.Data = ToPcm8(signal);
  s.LoopStart = static_cast<std::size_t>(attack);
  s.LoopLength = static_cast<std::size_t>(loop);
  s.Volume = volume;
  return s;
}

int Seconds(double seconds, double rate) { return static_cast<int>(seconds * rate); }

// Pitch-swept sine with a click of noise at the start.
Sample MakeKick() {
  const double rate = NoteRate(DrumNote);
  const int length = Seconds(0.34, rate);
  const Signal click = StateVariable(Noise(0x6B1C, length), rate, [](std::size_t) { return 3000.0; }, 0.8,
                                     FilterOutput::Band);
  Signal out(static_cast<std::size_t>(length));
  double phase = 0.0;
  for (int n = 0; n < length; ++n) {
    const double t = n / rate;
    const double frequency = 46.0 + 130.0 * Exp(-t / 0.03);
    const double body = SineTurns(phase) * Exp(-t / 0.2);
    phase += frequency / rate;
    phase -= std::floor(phase);
    // A little drive gives the body more weight at the same peak.
    const double driven = 1.4 * body / (1.0 + 0.4 * std::fabs(body));
    out[static_cast<std::size_t>(n)] = driven + 0.6 * click[static_cast<std::size_t>(n)] * Exp(-t / 0.003);
  }
  return OneShot("kick", out, DefaultVolume(Kick), Seconds(0.03, rate));
}

// A short tone for the drum's body and band-passed noise for the wires.
Sample MakeSnare() {
  const double rate = NoteRate(DrumNote);
  const int length = Seconds(0.28, rate);
  const Signal wires = StateVariable(Noise(0x5A4E, length), rate, [](std::size_t) { return 2600.0; }, 0.5,
                                     FilterOutput::Band);
  Signal out(static_cast<std::size_t>(length));
  double phase = 0.0;
  for (int n = 0; n < length; ++n) {
    const double t = n / rate;
    const double frequency = 180.0 + 60.0 * Exp(-t / 0.01);
    const double body = SineTurns(phase) * Exp(-t / 0.045);
    phase += frequency / rate;
    phase -= std::floor(phase);
    out[static_cast<std::size_t>(n)] = 0.55 * body + 1.3 * wires[static_cast<std::size_t>(n)] * Exp(-t / 0.075);
  }
  return OneShot("snare", out, DefaultVolume(Snare), Seconds(0.03, rate));
}

// High-passed noise with a resonant band near the top; the open hat only
// rings longer.
Sample MakeHat(const char* name, std::uint32_t seed, double decay, double seconds, int volume) {
  const double rate = NoteRate(BrightNote);
  const int length = Seconds(seconds, rate);
  const Signal noise = Noise(seed, length);
  const Signal high = StateVariable(noise, rate, [](std::size_t) { return 7000.0; }, 0.9, FilterOutput::High);
  const Signal band = StateVariable(noise, rate, [](std::size_t) { return 10500.0; }, 0.3, FilterOutput::Band);
  Signal out(static_cast<std::size_t>(length));
  for (int n = 0; n < length; ++n) {
    const double t = n / rate;
    const std::size_t i = static_cast<std::size_t>(n);
    out[i] = (high[i] + 0.5 * band[i]) * Exp(-t / decay);
  }
  return OneShot(name, out, volume, Seconds(0.01, rate));
}

// The big-moment sound: a crash of bright noise over a deep falling boom.
Sample MakeImpact() {
  const double rate = NoteRate(BrightNote);
  const int length = Seconds(1.9, rate);
  const Signal noise = Noise(0x1A9C, length);
  const Signal crash = StateVariable(noise, rate, [](std::size_t) { return 3200.0; }, 1.0, FilterOutput::High);
  const Signal shimmer = StateVariable(noise, rate, [](std::size_t) { return 6500.0; }, 0.25, FilterOutput::Band);
  Signal out(static_cast<std::size_t>(length));
  double phase = 0.0;
  for (int n = 0; n < length; ++n) {
    const double t = n / rate;
    const std::size_t i = static_cast<std::size_t>(n);
    const double onset = std::fmin(1.0, t / 0.002);
    const double boom = SineTurns(phase) * Exp(-t / 0.4);
    phase += (42.0 + 70.0 * Exp(-t / 0.08)) / rate;
    phase -= std::floor(phase);
    // Driven like the kick: at the same peak the hit carries more weight.
    const double hit = onset * ((crash[i] + 0.6 * shimmer[i]) * Exp(-t / 0.6) + 0.9 * boom);
    out[i] = 2.0 * hit / (1.0 + std::fabs(hit));
  }
  return OneShot("impact", out, DefaultVolume(Impact), Seconds(0.2, rate));
}

// Noise through a band-pass that sweeps up while it swells: the lead-in to
// a big moment.
Sample MakeRiser() {
  const double rate = NoteRate(BrightNote);
  const double seconds = 2.0;
  const int length = Seconds(seconds, rate);
  const Signal swept = StateVariable(
      Noise(0x7153, length), rate,
      [&](std::size_t n) { return 300.0 * Exp(3.4 * static_cast<double>(n) / length); }, 0.35,
      FilterOutput::Band);
  Signal out(static_cast<std::size_t>(length));
  for (int n = 0; n < length; ++n) {
    const double x = static_cast<double>(n) / length;
    out[static_cast<std::size_t>(n)] = swept[static_cast<std::size_t>(n)] * (0.05 + x * x);
  }
  return OneShot("riser", out, DefaultVolume(Riser), Seconds(0.02, rate));
}

// Saw bass: bright at the attack, then a low-pass closes on it; the loop
// holds the settled tone.
Sample MakeBass() {
  constexpr int Attack = BassCycle * 12;
  constexpr int Loop = BassCycle * 4;
  const std::vector<Partial> partials = Harmonics(1, 40, 1.0, false, 1.0);
  const Signal tone = Additive(partials, BassCycle, Attack + Loop, [](int n, std::size_t k) {
    const double x = n < Attack ? 1.0 - static_cast<double>(n) / Attack : 0.0;
    const double cutoff = 3.5 + 20.0 * x * x;
    const double h = (k + 1) / cutoff;
    const double lowpass = 1.0 / (1.0 + h * h * h * h);
    return lowpass * (0.7 + 0.3 * x * x);
  });
  return Looping("bass", tone, Attack, Loop, DefaultVolume(Bass));
}

// A square and a slightly sharper saw: the slow beat between them makes
// the lead sing. 128 and 129 periods per loop keep both whole.
Sample MakeLead() {
  constexpr int Loop = LeadCycle * 128;
  constexpr int Attack = 256;
  std::vector<Partial> partials = Harmonics(128, 15, 1.0, true, 1.0);
  const std::vector<Partial> saw = Harmonics(129, 15, 1.0, false, 0.55);
  partials.insert(partials.end(), saw.begin(), saw.end());
  const Signal tone = Additive(partials, Loop, Attack + Loop, [](int n, std::size_t) {
    return n < 64 ? n / 64.0 : 1.0;
  });
  return Looping("lead", tone, Attack, Loop, DefaultVolume(Lead));
}

// A soft triad of detuned saw pairs. Per loop of 160 root periods the
// third and fifth take 190 or 202 and 240 periods: within 3 cents of equal
// temperament, and whole, so the loop is seamless.
Sample MakePad(const char* name, int third, int volume) {
  constexpr int Loop = PadCycle * 160;
  constexpr int Attack = 4096;
  std::vector<Partial> partials;
  const int tones[] = {160, third, 240, 320};
  for (int tone : tones) {
    for (int detune = 0; detune < 2; ++detune) {
      const std::vector<Partial> voice = Harmonics(tone + detune, 8, 1.5, false, 1.0);
      partials.insert(partials.end(), voice.begin(), voice.end());
    }
  }
  // Spread the phases so the copies don't start in step and spike.
  for (std::size_t i = 0; i < partials.size(); ++i) {
    partials[i].Phase = static_cast<double>((i * 7919) % 1000) / 1000.0;
  }
  const Signal tone = Additive(partials, Loop, Attack + Loop, [](int n, std::size_t) {
    if (n >= Attack) return 1.0;
    const double x = static_cast<double>(n) / Attack;
    return x * x * (3.0 - 2.0 * x);
  });
  return Looping(name, tone, Attack, Loop, volume);
}

// A bare square: the classic chip voice for fast arpeggio chords.
Sample MakeChip() {
  constexpr int Loop = LeadCycle * 4;
  const Signal tone = Additive(Harmonics(4, 11, 1.0, true, 1.0), Loop, Loop, [](int, std::size_t) { return 1.0; });
  return Looping("chip", tone, 0, Loop, DefaultVolume(Chip));
}

// A soft bell: a few inharmonic partials, the higher ones dying first.
Sample MakeBell() {
  constexpr int Scale = 100;  // partial ratios in hundredths
  struct Mode {
    int Ratio;
    double Amplitude;
    double Decay;  // samples
  };
  const Mode modes[] = {{100, 1.0, 9000}, {200, 0.45, 4000}, {300, 0.18, 2500}, {417, 0.25, 1600}, {543, 0.12, 900}};
  std::vector<Partial> partials;
  for (const Mode& m : modes) partials.push_back({m.Ratio, m.Amplitude});
  const int length = 16000;
  const Signal tone = Additive(partials, LeadCycle * Scale, length, [&](int n, std::size_t k) {
    return std::fmin(1.0, n / 24.0) * Exp(-n / modes[k].Decay);
  });
  return OneShot("bell", tone, DefaultVolume(Bell), 2000);
}

}  // namespace

std::vector<Sample> MakeInstruments() {
  return {
      MakeKick(),
      MakeSnare(),
      MakeHat("closed hat", 0x0C1D, 0.018, 0.09, DefaultVolume(ClosedHat)),
      MakeHat("open hat", 0x09E4, 0.14, 0.5, DefaultVolume(OpenHat)),
      MakeBass(),
      MakeLead(),
      MakePad("pad minor", 190, DefaultVolume(PadMinor)),
      MakePad("pad major", 202, DefaultVolume(PadMajor)),
      MakeChip(),
      MakeBell(),
      MakeImpact(),
      MakeRiser(),
  };
}

}  // namespace forge::music
