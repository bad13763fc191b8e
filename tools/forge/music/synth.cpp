#include "music/synth.h"

#include <cmath>

#include "random.h"

namespace forge::music {

namespace {
constexpr double Pi = 3.14159265358979323846;
}

double SineTurns(double turns) {
  // Reduce to [-0.5, 0.5) turns, then fold into [-0.25, 0.25] where the
  // Taylor series of degree 15 is accurate to about 1e-12.
  double t = turns - std::floor(turns + 0.5);
  if (t > 0.25) t = 0.5 - t;
  if (t < -0.25) t = -0.5 - t;
  const double x = 2.0 * Pi * t;
  const double x2 = x * x;
  double term = x, sum = x;
  for (int k = 1; k <= 7; ++k) {
    term *= -x2 / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}

double Exp(double x) {
  // e^x = 2^i * e^r with r = x - i ln 2 in [-ln2/2, ln2/2]; the series for
  // e^r converges to double precision within 20 terms there.
  constexpr double Ln2 = 0.69314718055994530942;
  if (x < -700.0) return 0.0;
  const double i = std::floor(x / Ln2 + 0.5);
  const double r = x - i * Ln2;
  double term = 1.0, sum = 1.0;
  for (int k = 1; k < 20; ++k) {
    term *= r / k;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(i));
}

std::vector<Partial> Harmonics(int cycles, int harmonics, double rolloff, bool oddOnly, double gain) {
  std::vector<Partial> out;
  for (int k = 1; k <= harmonics; ++k) {
    if (oddOnly && k % 2 == 0) continue;
    // 1/k^rolloff for whole and half-whole rolloffs, from operations that
    // IEEE arithmetic rounds the same everywhere.
    double a = 1.0;
    double left = rolloff;
    for (; left >= 1.0; left -= 1.0) a /= k;
    if (left > 0.0) a /= std::sqrt(static_cast<double>(k));
    out.push_back({cycles * k, gain * a, 0.0});
  }
  return out;
}

Signal Noise(std::uint32_t seed, int length) {
  Random random(seed);
  Signal out(static_cast<std::size_t>(length));
  for (double& v : out) v = random.Signed();
  return out;
}

void Normalize(Signal& s, double peak) {
  double largest = 0.0;
  for (double v : s) largest = std::fmax(largest, std::fabs(v));
  if (largest == 0.0) return;
  const double scale = peak / largest;
  for (double& v : s) v *= scale;
}

std::vector<std::int8_t> ToPcm8(const Signal& s) {
  std::vector<std::int8_t> out(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    double v = std::nearbyint(s[i] * 127.0);
    if (v > 127.0) v = 127.0;
    if (v < -128.0) v = -128.0;
    out[i] = static_cast<std::int8_t>(v);
  }
  return out;
}

}  // namespace forge::music
