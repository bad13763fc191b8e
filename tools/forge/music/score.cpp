/*
 * Builds parts of rows cell by cell, tracks their speed changes, measures how long they play in
 * ticks and seconds, parses note and chord names, and cuts parts into 64-row patterns for a
 * module. Put and PutEffect write through At, which bounds-checks, while SetSpeedFrom only records
 * changes that Arrange later writes as effects. WalkRows replays speed and tempo row by row for
 * PartSeconds, PartTicks and Arrange, so all three read a row's effects the same way. Arrange
 * carries the speed and tempo left by one part into the next.
 */
#include "music/score.h"

#include <algorithm>
#include <stdexcept>

namespace forge::music {

namespace {

Cell& At(Part& part, int row, int channel) {
  if (row < 0 || row >= static_cast<int>(part.Rows.size()) || channel < 0 || channel >= ChannelCount) {
    throw std::out_of_range("score: row " + std::to_string(row) + " outside part " + part.Name);
  }
  return part.Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)];
}

// Speed and tempo changes and the pattern break go into any cell of the row
// whose effect column is free.
void PutControl(Pattern& pattern, int row, int effect, int param, const std::string& where) {
  // Channels are tried in order 0 to 3; a cell whose effect and parameter are both zero counts as
  // free.
  for (Cell& cell : pattern.Rows[static_cast<std::size_t>(row)]) {
    if (!cell.HasEffect()) {
      cell.Effect = effect;
      cell.Param = param;
      return;
    }
  }
  throw std::logic_error("score: no free effect column for a control effect in " + where);
}

}  // namespace

void Put(Part& part, int row, int channel, int note, int sample) {
  Cell& cell = At(part, row, channel);
  cell.Note = note;
  cell.Sample = sample;
}

void PutEffect(Part& part, int row, int channel, int effect, int param) {
  Cell& cell = At(part, row, channel);
  // Writing the same effect and parameter again is allowed, so overlapping helpers may repeat one.
  if (cell.HasEffect() && (cell.Effect != effect || cell.Param != param)) {
    throw std::logic_error("score: two effects on one cell in " + part.Name + " row " + std::to_string(row));
  }
  cell.Effect = effect;
  cell.Param = param;
}

void SetSpeedFrom(Part& part, int row, int speed) {
  // Speeds stop at 0x1F because a SetSpeed parameter of 0x20 or more is read as a tempo.
  if (row < 0 || row >= static_cast<int>(part.Rows.size()) || speed < 1 || speed >= 0x20) {
    throw std::out_of_range("score: bad speed change in " + part.Name + " row " + std::to_string(row));
  }
  // Rows must strictly increase; WalkRows consumes the changes with a single index and would skip
  // any out of order.
  if (!part.SpeedChanges.empty() && part.SpeedChanges.back().first >= row) {
    throw std::logic_error("score: speed changes out of order in " + part.Name);
  }
  part.SpeedChanges.emplace_back(row, speed);
}

namespace {

// Calls visit(speed, tempo, firstTickTempo) for every row: the row's speed,
// the tempo of its later ticks and the tempo of its first tick.
template <typename Visit>
void WalkRows(const Part& part, int tempoBefore, Visit visit) {
  int speed = part.Speed;
  int tempo = tempoBefore;
  std::size_t change = 0;
  for (std::size_t r = 0; r < part.Rows.size(); ++r) {
    // Row 0 takes the part's own tempo for its later ticks, since Arrange writes it there, while
    // its first tick still runs at tempoBefore.
    int next = r == 0 ? part.Tempo : tempo;
    if (change < part.SpeedChanges.size() && part.SpeedChanges[change].first == static_cast<int>(r)) {
      speed = part.SpeedChanges[change++].second;
    }
    for (const Cell& cell : part.Rows[r]) {
      // Cell effects are read after the recorded change, so a SetSpeed in a cell overrides one on
      // the same row; parameter 0 is ignored.
      if (cell.Effect == SetSpeed && cell.Param > 0) {
        if (cell.Param < 0x20) {
          speed = cell.Param;
        } else {
          next = cell.Param;
        }
      }
    }
    visit(speed, next, tempo);
    tempo = next;
  }
}

}  // namespace

double PartSeconds(const Part& part, int tempoBefore) {
  double seconds = 0.0;
  WalkRows(part, tempoBefore, [&](int speed, int tempo, int firstTickTempo) {
    // At speed 6 and tempo 125 a row lasts 2.5/125 + 5 × 2.5/125 = 0.12 s, so a 16-row bar lasts
    // 1.92 s.
    seconds += 2.5 / firstTickTempo + (speed - 1) * 2.5 / tempo;
  });
  return seconds;
}

int PartTicks(const Part& part) {
  int ticks = 0;
  // Tempo does not change tick counts, so any starting tempo gives the same result.
  WalkRows(part, part.Tempo, [&](int speed, int, int) { ticks += speed; });
  return ticks;
}

int ParseNote(std::string_view name) {
  static constexpr std::string_view Letters = "C-C#D-D#E-F-F#G-G#A-A#B-";
  if (name.size() != 3 || name[2] < '1' || name[2] > '3') {
    throw std::invalid_argument("score: bad note " + std::string(name));
  }
  for (int pitch = 0; pitch < 12; ++pitch) {
    if (Letters.substr(static_cast<std::size_t>(pitch) * 2, 2) == name.substr(0, 2)) {
      // For "A-2": pitch 9, octave digit 2, so (2 - 1) × 12 + 9 + 1 = 22.
      return (name[2] - '1') * 12 + pitch + 1;
    }
  }
  throw std::invalid_argument("score: bad note " + std::string(name));
}

Chord ParseChord(std::string_view name) {
  // Indexed by letter from 'A'; only sharps are read, so "B#" wraps to pitch 0.
  static constexpr int Roots[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') {
    throw std::invalid_argument("score: bad chord " + std::string(name));
  }
  int root = Roots[name[0] - 'A'];
  std::size_t i = 1;
  if (i < name.size() && name[i] == '#') {
    root = (root + 1) % 12;
    ++i;
  }
  const bool minor = i < name.size() && name[i] == 'm';
  if (minor) ++i;
  if (i != name.size()) throw std::invalid_argument("score: bad chord " + std::string(name));
  return {root, minor};
}

std::vector<Chord> ParseChords(std::string_view names) {
  std::vector<Chord> out;
  std::size_t start = 0;
  while (start < names.size()) {
    std::size_t end = names.find(' ', start);
    if (end == std::string_view::npos) end = names.size();
    // Repeated spaces give empty tokens, which are skipped.
    if (end > start) out.push_back(ParseChord(names.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

Module Arrange(const std::vector<Part>& parts, std::vector<Sample> samples, std::string title,
               std::vector<int>* partOrders) {
  Module module;
  module.Title = std::move(title);
  module.Samples = std::move(samples);
  // Speed and tempo are written where a part changes them, and both at the
  // very start, which is also where the module loops to.
  int speed = 0;
  int tempo = 0;
  for (const Part& part : parts) {
    if (partOrders != nullptr) partOrders->push_back(static_cast<int>(module.Order.size()));
    const int rows = static_cast<int>(part.Rows.size());
    // A 100-row part gives a 64-row pattern and a 36-row one; a part with no rows gives none.
    for (int first = 0; first < rows; first += RowsPerPattern) {
      Pattern pattern;
      const int count = std::min(RowsPerPattern, rows - first);
      for (int r = 0; r < count; ++r) pattern.Rows[static_cast<std::size_t>(r)] = part.Rows[static_cast<std::size_t>(first + r)];
      if (first == 0) {
        if (part.Speed != speed) PutControl(pattern, 0, SetSpeed, part.Speed, part.Name);
        if (part.Tempo != tempo) PutControl(pattern, 0, SetSpeed, part.Tempo, part.Name);
      }
      for (const auto& [row, newSpeed] : part.SpeedChanges) {
        if (row >= first && row < first + count) PutControl(pattern, row - first, SetSpeed, newSpeed, part.Name);
      }
      // The break sits on the last written row, row 35 for 36 rows, so the player moves on instead
      // of playing empty rows.
      if (count < RowsPerPattern) PutControl(pattern, count - 1, PatternBreak, 0, part.Name);
      // Each pattern is played once, at the order position equal to its number, which keeps every
      // pattern reachable as WriteModule requires.
      module.Order.push_back(static_cast<int>(module.Patterns.size()));
      module.Patterns.push_back(pattern);
    }
    // Replaying the part leaves the speed and tempo of its last row, so the next part writes only
    // what differs.
    WalkRows(part, tempo, [&](int rowSpeed, int rowTempo, int) {
      speed = rowSpeed;
      tempo = rowTempo;
    });
  }
  return module;
}

}  // namespace forge::music
