// Whether the hot loops take their AVX2 paths. Those give the same bits as
// the SSE2 paths (the same IEEE operations in the same order), and the
// baseline build option turns them off so that the tests can prove it.
#pragma once

namespace quorlance {

inline bool use_avx2() {
#ifdef QUORLANCE_BASELINE_SIMD
  return false;
#else
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#endif
}

}  // namespace quorlance
