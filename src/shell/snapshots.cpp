#include "shell/snapshots.h"

#include <algorithm>
#include <cstring>

#include "shell/clock.h"
#include "show/chain_ticks.h"
#include "show/mutable_state.h"
#include "show/state.h"

namespace shell {

namespace {

struct Snapshot {
  std::uint32_t Tick = 0;
  std::int32_t SpaceTicks = 0;
  std::vector<std::uint32_t> Chunks;  // ascending numbers of the chunks that differ from the base
  std::vector<std::byte> Data;        // their bytes, in the same order
};

// The state's blocks, the chunk number at which each begins, and their bytes
// before the show's first frame.
std::vector<show::StateBlock> Blocks;
std::vector<std::uint32_t> FirstChunk;
std::vector<std::byte> Base;
std::vector<Snapshot> Snapshots;

// The tick whose run-up state the show holds now, when it holds one.
constexpr std::uint32_t NoPosition = 0xFFFFFFFFu;
std::uint32_t Position = NoPosition;

std::size_t ChunksIn(std::size_t bytes) { return (bytes + ChunkBytes - 1) / ChunkBytes; }

void KeepBase() {
  Blocks = show::MutableState();
  FirstChunk.clear();
  Base.clear();
  std::uint32_t chunk = 0;
  for (const show::StateBlock& block : Blocks) {
    FirstChunk.push_back(chunk);
    chunk += static_cast<std::uint32_t>(ChunksIn(block.Size));
    const auto* bytes = static_cast<const std::byte*>(block.Bytes);
    Base.insert(Base.end(), bytes, bytes + block.Size);
  }
}

void Keep(std::uint32_t tick) {
  Snapshot snapshot;
  snapshot.Tick = tick;
  snapshot.SpaceTicks = show::SpaceTicks.load(std::memory_order_relaxed);
  std::size_t baseAt = 0;
  for (std::size_t b = 0; b < Blocks.size(); ++b) {
    const auto* bytes = static_cast<const std::byte*>(Blocks[b].Bytes);
    const std::size_t size = Blocks[b].Size;
    for (std::size_t at = 0; at < size; at += ChunkBytes) {
      const std::size_t length = std::min(ChunkBytes, size - at);
      if (std::memcmp(bytes + at, Base.data() + baseAt + at, length) == 0) continue;
      snapshot.Chunks.push_back(FirstChunk[b] + static_cast<std::uint32_t>(at / ChunkBytes));
      snapshot.Data.insert(snapshot.Data.end(), bytes + at, bytes + at + length);
    }
    baseAt += size;
  }
  snapshot.Chunks.shrink_to_fit();
  snapshot.Data.shrink_to_fit();
  Snapshots.push_back(std::move(snapshot));
}

void Restore(const Snapshot& snapshot) {
  std::size_t baseAt = 0;
  for (const show::StateBlock& block : Blocks) {
    std::memcpy(block.Bytes, Base.data() + baseAt, block.Size);
    baseAt += block.Size;
  }
  std::size_t b = 0;
  std::size_t dataAt = 0;
  for (const std::uint32_t chunk : snapshot.Chunks) {
    while (b + 1 < Blocks.size() && FirstChunk[b + 1] <= chunk) ++b;
    const std::size_t at = static_cast<std::size_t>(chunk - FirstChunk[b]) * ChunkBytes;
    const std::size_t length = std::min(ChunkBytes, Blocks[b].Size - at);
    std::memcpy(static_cast<std::byte*>(Blocks[b].Bytes) + at, snapshot.Data.data() + dataAt, length);
    dataAt += length;
  }
  show::SpaceTicks.store(snapshot.SpaceTicks, std::memory_order_relaxed);
  TickCount.store(snapshot.Tick, std::memory_order_relaxed);
}

}  // namespace

std::vector<std::uint32_t> SnapshotTicks() {
  std::vector<std::uint32_t> ticks(show::SectionFirstTicks.begin(), show::SectionFirstTicks.end());
  for (std::uint32_t tick = 0; tick < show::ShowEndTick; tick += SnapshotSpacing) ticks.push_back(tick);
  ticks.push_back(show::ShowEndTick);
  std::sort(ticks.begin(), ticks.end());
  ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
  return ticks;
}

std::uint32_t TakeSnapshots(const StopWanted& stop) {
  DropSnapshots();
  KeepBase();
  std::uint32_t tick = RunUp(0);
  Keep(tick);
  for (const std::uint32_t next : SnapshotTicks()) {
    if (next == 0) continue;
    tick = RunUpFrom(tick, next, stop);
    if (tick != next) break;
    Keep(tick);
  }
  Position = tick;
  return tick;
}

// The frame after the target is always drawn by the run from the copy, never
// taken from the copy itself: a copy leaves out what a frame computes before
// it reads it, so only a frame drawn anew has all of that as a run from the
// start has it. The copy used is the last one before the target (the state
// before the first frame for tick 0).
std::uint32_t SeekTo(std::uint32_t tick) {
  if (Base.empty()) return TickCount.load(std::memory_order_relaxed);
  const std::uint32_t target = std::min(tick, show::ShowEndTick);
  if (target == 0) {
    Restore(Snapshot{});
    Position = RunUp(0);
    return Position;
  }
  auto after = std::lower_bound(Snapshots.begin(), Snapshots.end(), target,
                                [](const Snapshot& s, std::uint32_t t) { return s.Tick < t; });
  if (after == Snapshots.begin()) return TickCount.load(std::memory_order_relaxed);
  const Snapshot& nearest = *(after - 1);
  std::uint32_t from = Position;
  if (Position == NoPosition || Position > target || Position < nearest.Tick) {
    Restore(nearest);
    from = nearest.Tick;
  }
  Position = RunUpFrom(from, target);
  return Position;
}

void ForgetSeekPosition() { Position = NoPosition; }

std::size_t SnapshotBytes() {
  std::size_t bytes = Base.size() + Blocks.size() * (sizeof(show::StateBlock) + sizeof(std::uint32_t));
  for (const Snapshot& snapshot : Snapshots)
    bytes += sizeof snapshot + snapshot.Chunks.size() * sizeof(std::uint32_t) + snapshot.Data.size();
  return bytes;
}

std::size_t SnapshotCount() { return Snapshots.size(); }

void DropSnapshots() {
  Snapshots.clear();
  Position = NoPosition;
}

}  // namespace shell
