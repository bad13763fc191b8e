#pragma once
// The processor feature probe.

namespace platform {

// True when the processor has the MMX instructions (every x86-64 processor
// does). Other architectures answer false.
bool MmxAvailable();

}  // namespace platform
