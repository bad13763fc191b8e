#pragma once
// Inputs as files, for the code under test that opens files by name: a
// directory of the target's own, entered once (where member names find no
// disk file but ours), and each input written there. In memory where the system has /dev/shm: each
// input is a file write, and a disk's file system costs several times more
// processor time per write than memory does.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzz {

inline void EnterScratchDirectory(const char* name) {
  static bool entered = false;
  if (entered) return;
  struct stat info {};
  const bool memory = ::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && ::access("/dev/shm", W_OK) == 0;
  std::string pattern = std::string(memory ? "/dev/shm/" : "/tmp/") + name + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  entered = true;
}

inline void WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr || std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace fuzz
