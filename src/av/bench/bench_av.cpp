// The speed of the AV room: one site's volume at the default grid on one
// thread, for proteins of 76 to 416 residues; a pair's averages (sampled) and
// the distance relation of four sites.
//
//   quorlance_av_bench [benchmark flags]
//
// The structures come from Debian packages (freesasa's test data, apbs-data's
// examples) and the repository (1UBQ); a missing one is skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "av/pairs.hpp"
#include "av/relation.hpp"
#include "av/site.hpp"
#include "structure/structure.hpp"

namespace {

using namespace quorlance;

// The sites are resolved against this very structure, so the two are kept and passed on together.
struct Protein {
  structure::Structure st;
  std::vector<av::Site> sites;  // the 8 residues whose CB lies farthest from the centre
};

// Reads a structure at its first use and returns the cached one afterwards, so parsing and site
// selection happen once per path. The cache owns the result; null means the file does not exist,
// which is not remembered and is tested again at the next call.
const Protein* protein(const std::string& path) {
  // The unique_ptr keeps each Protein at a fixed address when the vector grows, so pointers
  // returned earlier stay valid. There is no lock, so calls must not overlap.
  static std::vector<std::pair<std::string, std::unique_ptr<Protein>>> cache;
  for (const auto& [p, v] : cache) {
    if (p == path) return v.get();
  }
  if (!std::filesystem::exists(path)) return nullptr;
  auto pr = std::make_unique<Protein>();
  pr->st = structure::read_structure(path);
  double cx = 0, cy = 0, cz = 0;
  int n = 0;
  std::vector<std::pair<const structure::Residue*, const structure::Atom*>> cbs;
  for (const auto& ch : pr->st.chains) {
    for (const auto& r : ch.residues) {
      for (const auto& a : r.atoms) {
        // The centre is the plain mean over the atoms of all residues, not just amino acids,
        // without mass weights.
        cx += a.x, cy += a.y, cz += a.z, ++n;
      }
      if (r.kind == structure::ResidueKind::amino_acid) {
        // Residues without a CB, such as glycine, offer no site.
        if (const auto* cb = r.find_atom("CB")) cbs.emplace_back(&r, cb);
      }
    }
  }
  cx /= n, cy /= n, cz /= n;
  auto far = [&](const auto& e) { return std::hypot(e.second->x - cx, e.second->y - cy, e.second->z - cz); };
  // A stable sort leaves equally distant residues in file order, so each run measures the same
  // sites.
  std::stable_sort(cbs.begin(), cbs.end(), [&](const auto& a, const auto& b) { return far(a) > far(b); });
  for (std::size_t k = 0; k < 8 && k < cbs.size(); ++k) {
    structure::SiteRow row;
    row.label = std::to_string(k + 1);
    row.chain = cbs[k].first->chain;
    row.residue = cbs[k].first->number;
    row.icode = cbs[k].first->icode;
    pr->sites.push_back(av::resolve_site(pr->st, row, av::default_dye()));
  }
  cache.emplace_back(path, std::move(pr));
  return cache.back().second.get();
}

// The benchmarks refer to these by position: the first of the Args below is an index here, and
// actin_volumes uses entry 1. Reordering changes what is measured.
const char* const structures[] = {
    QUORLANCE_SOURCE_DIR "/examples/ubiquitin/1ubq.pdb",         // 76 residues
    "/usr/share/apbs/examples/actin-dimer/UHBD/prot3.pdb",       // actin, 376 residues
    "/usr/share/freesasa/test-data/1a0q.pdb",                   // Fab, 416 residues
};

// Structure and sites are fetched before the loop, so reading the file is not timed.
void BM_site_volume(benchmark::State& state) {
  const Protein* p = protein(structures[state.range(0)]);
  if (!p) {
    state.SkipWithError("structure not installed");
    return;
  }
  av::GridOptions grid;
  // Benchmark arguments are integers, hence tenths: 7 becomes 0.7 and 10 becomes 1.0.
  grid.spacing = static_cast<double>(state.range(1)) / 10.0;
  std::size_t k = 0, points = 0;
  for (auto _ : state) {
    // Takes the sites in turn, so the time is an average over them: with 8 sites, iteration 8 is
    // back at site 0.
    const av::SiteVolume v = av::site_volume(p->st, p->sites[k++ % p->sites.size()], grid);
    points += v.volume.points.size();
    benchmark::DoNotOptimize(v.volume.mean);
  }
  double residues = 0;
  for (const auto& ch : p->st.chains) {
    for (const auto& r : ch.residues) residues += r.kind == structure::ResidueKind::amino_acid ? 1 : 0;
  }
  state.counters["residues"] = residues;
  // The mean number of points per volume, over all iterations.
  state.counters["points"] = static_cast<double>(points) / static_cast<double>(state.iterations());
  state.SetLabel(std::filesystem::path(structures[state.range(0)]).filename().string());
}
// Per site: a structure, the spacing in tenths of an Angstrom.
BENCHMARK(BM_site_volume)
    ->Args({0, 7})
    ->Args({1, 7})
    ->Args({2, 7})
    ->Args({1, 5})
    ->Args({1, 10})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Volumes of the first n sites, or none if the file is missing. n must not exceed the sites found,
// at most 8; the callers ask for 2 and 4.
std::vector<av::SiteVolume> actin_volumes(std::size_t n) {
  const Protein* p = protein(structures[1]);
  if (!p) return {};
  std::vector<av::Site> sites(p->sites.begin(), p->sites.begin() + static_cast<std::ptrdiff_t>(n));
  return av::site_volumes(p->st, sites, av::GridOptions{}, 1);
}

// Both volumes are computed before the loop, so only the pair averages are timed.
void BM_pair(benchmark::State& state) {
  const auto v = actin_volumes(2);
  if (v.empty()) {
    state.SkipWithError("structure not installed");
    return;
  }
  av::PairOptions options;
  options.r0 = 52.0;
  for (auto _ : state) benchmark::DoNotOptimize(av::pair_distances(v[0].volume, v[1].volume, options, 1).r_da_e);
}
BENCHMARK(BM_pair)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_relation(benchmark::State& state) {
  const auto v = actin_volumes(4);
  if (v.empty()) {
    state.SkipWithError("structure not installed");
    return;
  }
  // Filled by position, so it depends on the field order of PairOptions. The shifts give 1048576
  // and 65536.
  av::PairOptions options{52.0, std::uint64_t{1} << 20, std::uint64_t{1} << 16};
  for (auto _ : state) {
    benchmark::DoNotOptimize(av::fit_relation(v, av::DistanceType::efficiency, options, 1).global_rms);
  }
}
// A fixed count of three fits replaces the minimum time used above.
BENCHMARK(BM_relation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
