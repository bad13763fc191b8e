#include "music/score.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace forge::music {
namespace {

TEST(Score, ParsesNoteNames) {
  const std::pair<const char*, int> good[] = {{"C-1", 1}, {"B-3", 36}, {"A#2", 23}, {"G#2", 21}, {"C-3", NoteC3}};
  for (const auto& [name, note] : good) EXPECT_EQ(ParseNote(name), note) << name;
  for (const char* bad : {"H-2", "C-4", "C-0", "C#", "Cb2", "c-2", "C-21"}) {
    EXPECT_THROW(ParseNote(bad), std::invalid_argument) << bad;
  }
}

TEST(Score, ParsesChords) {
  const std::vector<Chord> chords = ParseChords("Am F  C#m G#");
  ASSERT_EQ(chords.size(), 4u);
  EXPECT_EQ(chords[0].Root, 9);
  EXPECT_TRUE(chords[0].Minor);
  EXPECT_EQ(chords[1].Root, 5);
  EXPECT_FALSE(chords[1].Minor);
  EXPECT_EQ(chords[2].Root, 1);
  EXPECT_TRUE(chords[2].Minor);
  EXPECT_EQ(chords[3].Root, 8);
  for (const char* bad : {"Hm", "Amaj", "a", ""}) EXPECT_THROW(ParseChord(bad), std::invalid_argument) << bad;
}

TEST(Score, PartSecondsFollowsSpeedAndTempoChanges) {
  Part part("p", 6, 125, 16);
  EXPECT_DOUBLE_EQ(PartSeconds(part, 125), 16 * 6 * 2.5 / 125);
  // A new speed counts from its row, a new tempo from the row's second tick.
  PutEffect(part, 8, 0, SetSpeed, 5);
  PutEffect(part, 12, 1, SetSpeed, 150);
  EXPECT_DOUBLE_EQ(PartSeconds(part, 125), 8 * 0.12 + 4 * 0.1 + 2.5 / 125 + 4 * 2.5 / 150 + 3 * 5 * 2.5 / 150);
  // So does the part's own tempo after a different one before it.
  Part faster("q", 6, 150, 2);
  EXPECT_DOUBLE_EQ(PartSeconds(faster, 100), 2.5 / 100 + 5 * 2.5 / 150 + 6 * 2.5 / 150);
}

TEST(Score, TwoEffectsOnOneCellAreAnError) {
  Part part("p", 6, 125, 4);
  PutEffect(part, 1, 2, Vibrato, 0x44);
  EXPECT_NO_THROW(PutEffect(part, 1, 2, Vibrato, 0x44));
  EXPECT_THROW(PutEffect(part, 1, 2, SetVolume, 0x20), std::logic_error);
  EXPECT_THROW(PutEffect(part, 4, 2, SetVolume, 0x20), std::out_of_range);
}

const Cell* FindEffect(const Row& row, int effect, int param) {
  for (const Cell& cell : row) {
    if (cell.Effect == effect && cell.Param == param) return &cell;
  }
  return nullptr;
}

TEST(Score, ArrangeCutsPartsIntoPatterns) {
  std::vector<Part> parts;
  parts.emplace_back("a", 6, 125, 70);
  parts.emplace_back("b", 6, 150, 64);
  Put(parts[0], 0, 0, NoteC2, 1);
  PutEffect(parts[0], 0, 0, SetVolume, 10);
  std::vector<int> orders;
  const Module m = Arrange(parts, {}, "t", &orders);

  ASSERT_EQ(m.Patterns.size(), 3u);
  EXPECT_EQ(m.Order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(orders, (std::vector<int>{0, 2}));
  // The first part sets speed and tempo in free columns, keeping its notes.
  const Row& first = m.Patterns[0].Rows[0];
  EXPECT_EQ(first[0].Note, NoteC2);
  EXPECT_EQ(first[0].Effect, SetVolume);
  EXPECT_NE(FindEffect(first, SetSpeed, 6), nullptr);
  EXPECT_NE(FindEffect(first, SetSpeed, 125), nullptr);
  // Its 6 remaining rows end with a break to the next pattern.
  EXPECT_NE(FindEffect(m.Patterns[1].Rows[5], PatternBreak, 0), nullptr);
  // The second part changes only the tempo.
  const Row& second = m.Patterns[2].Rows[0];
  EXPECT_NE(FindEffect(second, SetSpeed, 150), nullptr);
  EXPECT_EQ(FindEffect(second, SetSpeed, 6), nullptr);
}

// Rows stretched or shortened with SetSpeedFrom count in the part's ticks
// and seconds, and Arrange writes each change into its row; the next part
// restates its own speed after them.
TEST(Score, SpeedChangesCountAndAreWrittenWhereTheyHold) {
  std::vector<Part> parts;
  parts.emplace_back("a", 5, 150, 70);
  SetSpeedFrom(parts[0], 1, 10);
  SetSpeedFrom(parts[0], 66, 11);
  EXPECT_THROW(SetSpeedFrom(parts[0], 60, 7), std::logic_error);
  EXPECT_THROW(SetSpeedFrom(parts[0], 70, 7), std::out_of_range);
  EXPECT_EQ(PartTicks(parts[0]), 5 + 65 * 10 + 4 * 11);
  EXPECT_DOUBLE_EQ(PartSeconds(parts[0], 150), (5 + 65 * 10 + 4 * 11) * 2.5 / 150);
  parts.emplace_back("b", 10, 150, 4);
  const Module m = Arrange(parts, {}, "t", nullptr);
  EXPECT_NE(FindEffect(m.Patterns[0].Rows[0], SetSpeed, 5), nullptr);
  EXPECT_NE(FindEffect(m.Patterns[0].Rows[1], SetSpeed, 10), nullptr);
  EXPECT_NE(FindEffect(m.Patterns[1].Rows[2], SetSpeed, 11), nullptr);
  EXPECT_NE(FindEffect(m.Patterns[2].Rows[0], SetSpeed, 10), nullptr);
}

TEST(Score, ArrangeNeedsAFreeEffectColumn) {
  std::vector<Part> parts;
  parts.emplace_back("crowded", 6, 125, 64);
  for (int channel = 0; channel < ChannelCount; ++channel) PutEffect(parts[0], 0, channel, Vibrato, 0x11);
  EXPECT_THROW(Arrange(parts, {}, "t", nullptr), std::logic_error);
}

}  // namespace
}  // namespace forge::music
