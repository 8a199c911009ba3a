/*
 * Measures how far label coordinates stray from the network's distances. weighted_terms flattens
 * measured and hard restraints into one list, which energy sums in a chosen number of dimensions,
 * with the gradient on request. The other functions read the network directly for plain 3-D
 * coordinates: chi2 and its split per label cover the measured pairs, max_hard_deviation the hard
 * ones. Coordinates are packed label by label, so label i starts at i times the dimension.
 */
#include "search/energy.hpp"

#include <algorithm>
#include <cmath>

namespace quorlance::search {

// The weight is 1 / sigma^2, so sigmas must not be zero: 0.5 weighs 4. A smaller hard_sigma holds
// the hard pairs more tightly.
std::vector<Term> weighted_terms(const Network& net, double hard_sigma) {
  std::vector<Term> terms;
  terms.reserve(net.measured.size() + net.hard.size());
  for (const Restraint& r : net.measured) terms.push_back({r.a, r.b, r.distance, 1.0 / (r.sigma * r.sigma)});
  const double hard_w = 1.0 / (hard_sigma * hard_sigma);
  for (const Restraint& r : net.hard) terms.push_back({r.a, r.b, r.distance, hard_w});
  return terms;
}

namespace {

// With D known at compile time, diff needs no heap. The formulas are the same as in energy_any,
// and a change to one must be made in the other.
template <int D>
double energy_fixed(const std::vector<Term>& terms, int n, double squeeze, const double* x, double* g) {
  double e = 0.0;
  if (g != nullptr) std::fill(g, g + static_cast<std::ptrdiff_t>(n) * D, 0.0);
  for (const Term& t : terms) {
    const double* xa = x + static_cast<std::ptrdiff_t>(t.a) * D;
    const double* xb = x + static_cast<std::ptrdiff_t>(t.b) * D;
    double diff[D];
    double sq = 0.0;
    for (int k = 0; k < D; ++k) {
      diff[k] = xa[k] - xb[k];
      sq += diff[k] * diff[k];
    }
    const double len = std::sqrt(sq);
    const double dev = len - t.d;
    e += t.w * dev * dev;
    // Coincident labels give no direction and would divide by zero; their term still counts in the
    // energy but leaves the gradient alone.
    if (g != nullptr && len > 0.0) {
      // Derivative of w * (len - d)^2 along diff: w 4, d 3 and diff (5, 0, 0) give dev 2, f = 16 /
      // 5 = 3.2 and a gradient of 16 on a, -16 on b.
      const double f = 2.0 * t.w * dev / len;
      double* ga = g + static_cast<std::ptrdiff_t>(t.a) * D;
      double* gb = g + static_cast<std::ptrdiff_t>(t.b) * D;
      for (int k = 0; k < D; ++k) {
        ga[k] += f * diff[k];
        gb[k] -= f * diff[k];
      }
    }
  }
  // Coordinates past the third cost squeeze * v^2, which pulls the model towards three dimensions:
  // squeeze 0.5 and v 2 add 2 to the energy and 2 to that gradient entry.
  if (D > 3 && squeeze > 0.0) {
    double extra = 0.0;
    for (int i = 0; i < n; ++i) {
      for (int k = 3; k < D; ++k) {
        const double v = x[static_cast<std::ptrdiff_t>(i) * D + k];
        extra += v * v;
        if (g != nullptr) g[static_cast<std::ptrdiff_t>(i) * D + k] += 2.0 * squeeze * v;
      }
    }
    e += squeeze * extra;
  }
  return e;
}

double energy_any(const std::vector<Term>& terms, int n, int dims, double squeeze, const double* x, double* g) {
  double e = 0.0;
  const std::ptrdiff_t D = dims;
  if (g != nullptr) std::fill(g, g + static_cast<std::ptrdiff_t>(n) * D, 0.0);
  std::vector<double> diff(static_cast<std::size_t>(dims));
  for (const Term& t : terms) {
    const double* xa = x + t.a * D;
    const double* xb = x + t.b * D;
    double sq = 0.0;
    for (std::ptrdiff_t k = 0; k < D; ++k) {
      diff[static_cast<std::size_t>(k)] = xa[k] - xb[k];
      sq += diff[static_cast<std::size_t>(k)] * diff[static_cast<std::size_t>(k)];
    }
    const double len = std::sqrt(sq);
    const double dev = len - t.d;
    e += t.w * dev * dev;
    if (g != nullptr && len > 0.0) {
      const double f = 2.0 * t.w * dev / len;
      for (std::ptrdiff_t k = 0; k < D; ++k) {
        g[t.a * D + k] += f * diff[static_cast<std::size_t>(k)];
        g[t.b * D + k] -= f * diff[static_cast<std::size_t>(k)];
      }
    }
  }
  if (dims > 3 && squeeze > 0.0) {
    double extra = 0.0;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
      for (std::ptrdiff_t k = 3; k < D; ++k) {
        const double v = x[i * D + k];
        extra += v * v;
        if (g != nullptr) g[i * D + k] += 2.0 * squeeze * v;
      }
    }
    e += squeeze * extra;
  }
  return e;
}

}  // namespace

// Dimensions without a case take the general route to the same formula. gradient may be null;
// otherwise it is overwritten and needs n * dims entries.
double energy(const std::vector<Term>& terms, int n, int dims, double squeeze, const double* x, double* gradient) {
  switch (dims) {
    case 3: return energy_fixed<3>(terms, n, squeeze, x, gradient);
    case 4: return energy_fixed<4>(terms, n, squeeze, x, gradient);
    case 6: return energy_fixed<6>(terms, n, squeeze, x, gradient);
    case 8: return energy_fixed<8>(terms, n, squeeze, x, gradient);
    case 12: return energy_fixed<12>(terms, n, squeeze, x, gradient);
    case 16: return energy_fixed<16>(terms, n, squeeze, x, gradient);
    default: return energy_any(terms, n, dims, squeeze, x, gradient);
  }
}

double distance3(const double* xyz, int a, int b) {
  const double dx = xyz[3 * a] - xyz[3 * b];
  const double dy = xyz[3 * a + 1] - xyz[3 * b + 1];
  const double dz = xyz[3 * a + 2] - xyz[3 * b + 2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double chi2(const Network& net, const double* xyz) {
  double sum = 0.0;
  for (const Restraint& r : net.measured) {
    const double z = (distance3(xyz, r.a, r.b) - r.distance) / r.sigma;
    sum += z * z;
  }
  return sum;
}

std::vector<double> label_chi2(const Network& net, const double* xyz) {
  std::vector<double> share(static_cast<std::size_t>(net.n), 0.0);
  for (const Restraint& r : net.measured) {
    const double z = (distance3(xyz, r.a, r.b) - r.distance) / r.sigma;
    // Half goes to each end, so that the shares add up to chi2 apart from rounding.
    share[static_cast<std::size_t>(r.a)] += 0.5 * z * z;
    share[static_cast<std::size_t>(r.b)] += 0.5 * z * z;
  }
  return share;
}

// Too long and too short count alike; the result is 0 when there are no hard pairs.
double max_hard_deviation(const Network& net, const double* xyz) {
  double worst = 0.0;
  for (const Restraint& r : net.hard) worst = std::max(worst, std::fabs(distance3(xyz, r.a, r.b) - r.distance));
  return worst;
}

}  // namespace quorlance::search
