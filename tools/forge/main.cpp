// quorvane-forge OUTDIR: makes the show's data files in OUTDIR.
//
// Every file is computed from code and fixed seeds, so two runs give the
// same bytes. Each output file has one generator below.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "music/composition.h"
#include "pictures/archive.h"

namespace {

struct OutputFile {
  const char* Name;
  std::vector<std::uint8_t> (*Make)();
};

// The generators, one per output file.
constexpr OutputFile Outputs[] = {
    {"qvane.mod", forge::music::ForgeModule},
    {"qvane.dat", forge::ForgeArchive},
};

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvane-forge OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const OutputFile& output : Outputs) {
    const std::string path = dir + "/" + output.Name;
    try {
      if (!WriteFile(path, output.Make())) {
        std::fprintf(stderr, "quorvane-forge: cannot write %s\n", path.c_str());
        return 1;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quorvane-forge: %s: %s\n", output.Name, e.what());
      return 1;
    }
  }
  return 0;
}
