#include "assets/decompress.h"

#include <cstring>
#include <memory>
#include <new>

#include "assets/member_decoders.h"

namespace assets {

namespace {

// The method's tables, taken at the workspace's first call of that method.
template <typename Tables>
Tables* TablesOf(std::unique_ptr<Tables>& tables) {
  if (!tables) tables.reset(new (std::nothrow) Tables);
  return tables.get();
}

}  // namespace

DecodeWorkspace* NewDecodeWorkspace() { return new (std::nothrow) DecodeWorkspace; }

void FreeDecodeWorkspace(DecodeWorkspace* workspace) { delete workspace; }

std::int32_t DecompressMember(platform::File& archiveFile, std::uint32_t dataOffset,
                              std::uint32_t compressedSize, std::uint32_t size,
                              std::int32_t method, std::uint16_t flags, OutputRange& range,
                              DecodeWorkspace* workspace) {
  if (method != MethodShrink && method != MethodImplode && method != MethodDeflate) return DecompressBadMethod;
  std::unique_ptr<DecodeWorkspace> own;
  if (workspace == nullptr) {
    own.reset(NewDecodeWorkspace());
    if (!own) return DecompressNoMemory;
    workspace = own.get();
  }
  DecodeWorkspace& work = *workspace;
  // The block is read before it is written, as the filler at the archive's
  // end.
  std::memset(work.Input.Block, 0, sizeof work.Input.Block);
  // A failed seek is an I/O failure of the platform; it ends the read as
  // input that ran out.
  if (!StartInput(work.Input, archiveFile, dataOffset, compressedSize)) return DecompressInputEnded;

  if (method == MethodShrink) {
    ShrinkTables* tables = TablesOf(work.Shrink);
    return tables != nullptr ? Unshrink(work.Input, range, *tables) : DecompressNoMemory;
  }
  // Matches that reach back before the first byte read the window's zeros.
  std::memset(work.Window, 0, sizeof work.Window);
  OutputWindow out{work.Window, 0, WindowChunk, &range};
  if (method == MethodImplode) {
    ExplodeTables* tables = TablesOf(work.Explode);
    return tables != nullptr ? Explode(work.Input, out, size, flags, *tables) : DecompressNoMemory;
  }
  InflateTables* tables = TablesOf(work.Inflate);
  return tables != nullptr ? Inflate(work.Input, out, *tables) : DecompressNoMemory;
}

}  // namespace assets
