/*
 * Averages distance and FRET efficiency over the point pairs of two dye clouds, the second shifted
 * as a rigid body. A caller derives a seed from the two labels and a step and passes it in with
 * the clouds. Small clouds are summed pair by pair, larger ones through a seeded generator that
 * lives for one call, so equal arguments give equal results on any thread.
 */
#include "av/pairs.hpp"

#include <cmath>
#include <vector>

namespace quorlance::av {

namespace {

std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// splitmix64: one 64-bit draw per call, the same on every machine.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    return mix(state_);
  }

 private:
  std::uint64_t state_;
};

// A draw in [0, n) from 32 bits.
std::uint32_t below(std::uint64_t bits32, std::size_t n) {
  return static_cast<std::uint32_t>((bits32 * static_cast<std::uint64_t>(n)) >> 32);
}

}  // namespace

// An efficiency of 0.5 gives r0 itself and 1/65 gives 2 r0, since 64^(1/6) = 2. The mean must lie
// in (0, 1]: above 1 the result is NaN.
double efficiency_distance(double mean_e, double r0) { return r0 * std::pow(1.0 / mean_e - 1.0, 1.0 / 6.0); }

std::uint64_t pair_seed(std::string_view label_a, std::string_view label_b, int step) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  auto eat = [&](unsigned char c) {
    h ^= c;
    h *= 0x100000001b3ULL;
  };
  for (char c : label_a) eat(static_cast<unsigned char>(c));
  // The zero byte ends the label, so that "1", "23" and "12", "3" feed different bytes to the
  // hash. Swapping the labels changes the seed too.
  eat(0);
  for (char c : label_b) eat(static_cast<unsigned char>(c));
  eat(0);
  for (int k = 0; k < 4; ++k) eat(static_cast<unsigned char>((static_cast<unsigned>(step) >> (8 * k)) & 0xffu));
  return mix(h);
}

PairDistances pair_distances(const Volume& a, const Volume& b, const PairOptions& options, std::uint64_t seed,
                             const Vec3& shift) {
  PairDistances out;
  const Vec3 b_mean{b.mean.x + shift.x, b.mean.y + shift.y, b.mean.z + shift.z};
  out.r_mp = distance(a.mean, b_mean);
  const double inv_r0_2 = 1.0 / (options.r0 * options.r0);
  const std::size_t na = a.points.size(), nb = b.points.size();
  // b's points moved once, for the inner loops.
  std::vector<double> bx(nb), by(nb), bz(nb);
  for (std::size_t j = 0; j < nb; ++j) {
    bx[j] = b.points[j].x + shift.x;
    by[j] = b.points[j].y + shift.y;
    bz[j] = b.points[j].z + shift.z;
  }
  double sum_r = 0.0, sum_e = 0.0;
  const bool exact = static_cast<std::uint64_t>(na) * nb <= options.exact_limit;
  out.exact = exact;
  if (exact) {
    for (std::size_t i = 0; i < na; ++i) {
      const double ax = a.points[i].x, ay = a.points[i].y, az = a.points[i].z;
      double r = 0.0, e = 0.0;
      for (std::size_t j = 0; j < nb; ++j) {
        const double dx = ax - bx[j], dy = ay - by[j], dz = az - bz[j];
        const double r2 = dx * dx + dy * dy + dz * dz;
        // q cubed is (r/R0)^6, reached without a root or a pow call.
        const double q = r2 * inv_r0_2;
        r += b.weights[j] * std::sqrt(r2);
        e += b.weights[j] / (1.0 + q * q * q);
      }
      sum_r += a.weights[i] * r;
      sum_e += a.weights[i] * e;
    }
  } else {
    // Every point of a, each with `per` points of b drawn by b's weights.
    std::vector<const std::vector<std::uint32_t>*> parts;
    for (const auto& c : b.components) {
      if (!c.empty()) parts.push_back(&c);
    }
    // Rounded up, so at least `samples` pairs are taken: 1048576 samples over 3000 points give 350
    // each, 1050000 in all.
    const std::uint64_t per = (options.samples + na - 1) / na;
    Draws draws(seed);
    std::vector<std::uint32_t> picks(per);
    for (std::size_t i = 0; i < na; ++i) {
      for (std::uint64_t s = 0; s < per; ++s) {
        // One draw serves both choices: the high half picks a non-empty component, each equally
        // likely, the low half a point in it. A point may come up more than once.
        const std::uint64_t x = draws.next();
        const std::vector<std::uint32_t>& part = *parts[below(x >> 32, parts.size())];
        picks[s] = part[below(x & 0xffffffffULL, part.size())];
      }
      const double ax = a.points[i].x, ay = a.points[i].y, az = a.points[i].z;
      double r = 0.0, e = 0.0;
      for (std::uint64_t s = 0; s < per; ++s) {
        const std::uint32_t j = picks[s];
        const double dx = ax - bx[j], dy = ay - by[j], dz = az - bz[j];
        const double r2 = dx * dx + dy * dy + dz * dz;
        const double q = r2 * inv_r0_2;
        r += std::sqrt(r2);
        e += 1.0 / (1.0 + q * q * q);
      }
      sum_r += a.weights[i] * (r / static_cast<double>(per));
      sum_e += a.weights[i] * (e / static_cast<double>(per));
    }
  }
  // The weights sum to 1 up to rounding; divide it out all the same.
  double wa = 0.0, wb = 0.0;
  for (double w : a.weights) wa += w;
  for (double w : b.weights) wb += w;
  // In a sample b's weights already act through how often its points are drawn, so only a's sum is
  // divided out.
  out.r_da = sum_r / (exact ? wa * wb : wa);
  out.mean_e = sum_e / (exact ? wa * wb : wa);
  out.r_da_e = efficiency_distance(out.mean_e, options.r0);
  return out;
}

}  // namespace quorlance::av
