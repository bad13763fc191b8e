/*
 * Asks the processor for MMX through the compiler's CPU builtins; other architectures answer
 * false.
 */
#include "platform/cpu.h"

namespace platform {

bool MmxAvailable() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("mmx");
#else
  return false;
#endif
}

}  // namespace platform
