#pragma once

#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "music/module.h"

// The composition's working form: the piece as parts of rows, each part with
// its own speed and tempo, written with a few helpers that speak in bars,
// chords and note names, and then cut into 64-row patterns.
namespace forge::music {

// Channel roles. On the Amiga channels 0 and 3 play left, 1 and 2 right:
// the drums and the lead on the left weigh as much as the bass and the
// chords on the right, so neither side is louder over the piece.
constexpr int DrumChannel = 0;
constexpr int BassChannel = 1;
constexpr int ChordChannel = 2;
constexpr int LeadChannel = 3;

constexpr int RowsPerBar = 16;  // a row is a sixteenth note

struct Part {
  std::string Name;
  int Speed;  // ticks per row
  int Tempo;  // beats per minute; a tick lasts 2.5 / Tempo seconds
  std::vector<Row> Rows;
  // Rows from which on a new speed holds, in row order: stretched or
  // shortened rows that make a part last an exact number of ticks.
  std::vector<std::pair<int, int>> SpeedChanges;

  Part(std::string name, int speed, int tempo, int rows) : Name(std::move(name)), Speed(speed), Tempo(tempo), Rows(static_cast<std::size_t>(rows)) {}
};

// From `row` on, rows last `speed` ticks (until the next change). Arrange
// writes the change into a free effect column of that row.
void SetSpeedFrom(Part& part, int row, int speed);

// Ticks that a part plays, following its speed changes (those of
// SetSpeedFrom and any written into its cells).
int PartTicks(const Part& part);

// Writes into a cell: a note (with its sample) and/or an effect. Two
// different effects on one cell are a composition error and throw.
void Put(Part& part, int row, int channel, int note, int sample);
void PutEffect(Part& part, int row, int channel, int effect, int param);

// Every player starts a module at speed 6 and tempo 125.
constexpr int InitialSpeed = 6;
constexpr int InitialTempo = 125;

// Seconds that a part plays, following its own speed and tempo changes,
// when the tempo before it was `tempoBefore`. A new speed counts from its
// own row; a new tempo only from the row's second tick, because the player
// has already timed the first tick when it reads the row (ProTracker's
// timer works so, and libopenmpt follows it).
double PartSeconds(const Part& part, int tempoBefore);

// A chord: root pitch class (C = 0) and quality. Parsed from "Am", "F",
// "C#m", "E".
struct Chord {
  int Root;
  bool Minor;
};
Chord ParseChord(std::string_view name);
std::vector<Chord> ParseChords(std::string_view names);

// A note name as trackers write it ("A-2", "C#3") to a note number 1..36.
int ParseNote(std::string_view name);

// The parts cut into patterns: each part starts a pattern with its speed and
// tempo set, and a part that does not fill its last pattern ends it with a
// pattern break. PartOrders receives the order position of each part.
Module Arrange(const std::vector<Part>& parts, std::vector<Sample> samples, std::string title,
               std::vector<int>* partOrders);

}  // namespace forge::music
