#pragma once

#include <cstdint>
#include <vector>

// Building blocks of the forge's instruments. All arithmetic is plain IEEE
// double with our own sine and exponential, so the samples come out the same
// on every machine and C library.
namespace forge::music {

using Signal = std::vector<double>;

// sin(2 pi t) for t in turns.
double SineTurns(double turns);
// e^x.
double Exp(double x);

// One partial of a periodic tone: Cycles whole periods per Period samples.
// Keeping every partial at a whole number of cycles per loop is what makes a
// loop of Period samples seamless: the signal at the loop end continues
// exactly into the loop start.
struct Partial {
  int Cycles;
  double Amplitude;
  double Phase = 0.0;  // turns
};

// Sum of partials, n = 0..length-1, each scaled by its brightness envelope:
// partial k (counted from 0 in the list) is multiplied by shape(n, k), which
// must be constant once n reaches the loop start.
template <typename Shape>
Signal Additive(const std::vector<Partial>& partials, int period, int length, Shape shape) {
  Signal out(static_cast<std::size_t>(length), 0.0);
  for (std::size_t k = 0; k < partials.size(); ++k) {
    const Partial& p = partials[k];
    const double step = static_cast<double>(p.Cycles) / period;
    for (int n = 0; n < length; ++n) {
      // Reduce the phase to [0, 1) before the sine so long samples keep
      // full precision.
      const double cycles = n * step + p.Phase;
      out[static_cast<std::size_t>(n)] += p.Amplitude * shape(n, k) * SineTurns(cycles - static_cast<long long>(cycles));
    }
  }
  return out;
}

// Band-limited sawtooth (harmonics 1/k) or, with oddOnly, square, on a
// fundamental of `cycles`, with harmonics up to `harmonics`; rolloff > 1
// softens the upper harmonics further.
std::vector<Partial> Harmonics(int cycles, int harmonics, double rolloff, bool oddOnly, double gain);

// Chamberlin state-variable filter over a signal; cutoff in Hz may vary
// along the signal (cutoff(n)), resonance damping q (smaller rings more).
enum class FilterOutput { Low, Band, High };
template <typename Cutoff>
Signal StateVariable(const Signal& in, double rate, Cutoff cutoff, double q, FilterOutput output) {
  Signal out(in.size());
  double low = 0.0, band = 0.0;
  for (std::size_t n = 0; n < in.size(); ++n) {
    // f = 2 sin(pi fc / rate), kept below 1 for stability.
    double f = 2.0 * SineTurns(0.5 * cutoff(n) / rate);
    if (f > 0.99) f = 0.99;
    low += f * band;
    const double high = in[n] - low - q * band;
    band += f * high;
    out[n] = output == FilterOutput::Low ? low : output == FilterOutput::Band ? band : high;
  }
  return out;
}

// White noise in [-1, 1) from a seeded generator.
Signal Noise(std::uint32_t seed, int length);

// Scales so the largest magnitude becomes `peak` (of full scale 1.0).
void Normalize(Signal& s, double peak);

// Rounds to signed 8-bit (full scale 1.0 -> 127), clamping.
std::vector<std::int8_t> ToPcm8(const Signal& s);

}  // namespace forge::music
