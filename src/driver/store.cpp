#include "driver/store.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "model/random_source.hpp"

namespace quorlance {

std::string control_path;
std::string positions_path;
std::string distances_path;
std::string output_path;
std::string mirror_path;
std::string pov_path;
int n_configs = 0;
double grad_threshold = 0.0;
int do_fluctuation = 0;
int n_diffusion_steps = 0;
int do_mirror = 0;
int do_povray = 0;

LabelInts label_id{};
LabelInts label_known{};
LabelInts label_fit{};
LabelFloats known_x{};
LabelFloats known_y{};
LabelFloats known_z{};
int n_labels = 0;
std::vector<int> fit_list;
int n_fit = 0;

PairInts pair_label_a{};
PairInts pair_label_b{};
PairFloats pair_distance{};
PairFloats pair_error{};
int n_pairs = 0;

LabelDoubles cur_x{};
LabelDoubles cur_y{};
LabelDoubles cur_z{};
LabelDoubles force_x{};
LabelDoubles force_y{};
LabelDoubles force_z{};
LabelDoubles label_energy{};

EnsembleTable ens_x{};
EnsembleTable ens_y{};
EnsembleTable ens_z{};
EnsembleTable ens_energy{};

int rng_seed = 0;

namespace {

// Zeroes one ensemble table. The four tables are 25 MB together and most
// runs touch a few pages of them, so the whole pages are handed back to the
// kernel, which maps fresh zero pages on the next touch: a reset costs in
// proportion to what the last run wrote, not to the capacity. Only the
// partial pages at the two ends, which may share a page with other data,
// are cleared by hand.
void zero_table(EnsembleTable& table) {
  auto* const begin = reinterpret_cast<unsigned char*>(table.data());
  auto* const end = begin + sizeof table;
  const long page_size = sysconf(_SC_PAGESIZE);
  if (page_size > 0) {
    const auto page = static_cast<std::uintptr_t>(page_size);
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
    if (first < last &&
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
      std::memset(begin, 0, first - reinterpret_cast<std::uintptr_t>(begin));
      std::memset(reinterpret_cast<unsigned char*>(last), 0, reinterpret_cast<std::uintptr_t>(end) - last);
      return;
    }
  }
  std::memset(begin, 0, sizeof table);
}

}  // namespace

void reset_store() {
  control_path.clear();
  positions_path.clear();
  distances_path.clear();
  output_path.clear();
  mirror_path.clear();
  pov_path.clear();
  n_configs = 0;
  grad_threshold = 0.0;
  do_fluctuation = 0;
  n_diffusion_steps = 0;
  do_mirror = 0;
  do_povray = 0;

  label_id.fill(0);
  label_known.fill(0);
  label_fit.fill(0);
  known_x.fill(0.0f);
  known_y.fill(0.0f);
  known_z.fill(0.0f);
  n_labels = 0;
  fit_list.clear();
  n_fit = 0;

  pair_label_a.fill(0);
  pair_label_b.fill(0);
  pair_distance.fill(0.0f);
  pair_error.fill(0.0f);
  n_pairs = 0;

  for (LabelDoubles* t : {&cur_x, &cur_y, &cur_z, &force_x, &force_y, &force_z, &label_energy}) {
    t->fill(0.0);
  }
  for (EnsembleTable* t : {&ens_x, &ens_y, &ens_z, &ens_energy}) zero_table(*t);

  rng_seed = 0;
  reset_random_source();
}

}  // namespace quorlance
