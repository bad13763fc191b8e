#pragma once
// The vector instruction sets the engine's fast paths may use, probed once at
// start-up. Code for them is compiled with a target attribute and chosen at
// run time, so the program still runs on any x86-64 processor (and elsewhere,
// where these paths are not compiled at all).

namespace engine {

#if defined(__x86_64__) && defined(__GNUC__)
inline const bool HasAvx = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}();
inline const bool HasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace engine
