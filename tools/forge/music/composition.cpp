#include "music/composition.h"

#include <stdexcept>
#include <string_view>

#include "music/instruments.h"
#include "music/score.h"

/* The piece: A minor, four channels (drums left, bass and lead right, chords
   left), one part per section of the show, each part timed by its own tempo
   to begin where its section begins:

     intro       94 bpm   Am F C G, the pad swells, a riser leads in
     landscape  125 bpm   Am F C G; the main theme (motif a and its answer),
                          then theme B over F G Em Am F G E E; five hits at
                          speed 5 (a hit every 0.8 s) for the flashes; the
                          theme again, a riser into
     show title 125 bpm   one big hit on A and a short break, a tom fill
     twirl      116 bpm   Dm Am Dm E Dm Am F E, a half-time groove with chip
                          stabs, a bell motif
     grid warp  116 bpm   Dm Am F E, the groove fills up, motif c on the lead
     tunnel     150 bpm   Am G F E, octave bass, sixteenth hats, the lead's
                          arpeggio riff and the theme's head
     water      100 bpm   F Em Dm Am, two bars each: pad, bell and its echo,
                          no snare
     space      130 bpm   Am F C G; the theme returns, a snare roll and a
                          riser to the impact, then theme B's climax
     ending     110 bpm   Am F C G Am F G E, thinning out; the E leads back
                          into the intro's Am when the module loops. */
namespace forge::music {

namespace {

constexpr int Vibrato44 = 0x44;

// Pads and chip chords sit with their root between F-2 and E-3, so chord
// changes move by small steps.
int ChordNote(Chord c) { return c.Root >= 5 ? NoteC2 + c.Root : NoteC3 + c.Root; }

// Bass roots between E-1 and D#2 (the bass sounds an octave lower).
int BassNote(Chord c) { return c.Root >= 4 ? NoteC1 + c.Root : NoteC2 + c.Root; }

int BarRow(int bar, int step) { return bar * RowsPerBar + step; }

void Note(Part& p, int row, int channel, int note, int sample, int volume) {
  // A new note replaces a cut written earlier into the same cell.
  Cell& cell = p.Rows.at(static_cast<std::size_t>(row))[static_cast<std::size_t>(channel)];
  if (cell.Effect == SetVolume && cell.Param == 0) cell = Cell{};
  Put(p, row, channel, note, sample);
  if (volume != DefaultVolume(sample)) PutEffect(p, row, channel, SetVolume, volume);
}

void Cut(Part& p, int row, int channel) { PutEffect(p, row, channel, SetVolume, 0); }

// Drums from a row-per-character pattern.
struct Hit {
  char Symbol;
  int Sample;
  int Note;
  int Volume;
};
constexpr Hit Kit[] = {
    {'k', Kick, DrumNote, 64},       {'b', Kick, DrumNote, 40},         // kick, soft kick
    {'s', Snare, DrumNote, 52},      {'S', Snare, DrumNote, 64},        // snare, accent
    {'g', Snare, DrumNote, 18},                                         // ghost note
    {'h', ClosedHat, BrightNote, 22}, {'H', ClosedHat, BrightNote, 38},  // hats
    {'o', OpenHat, BrightNote, 30},
    {'t', Kick, NoteC3 + 9, 50},     {'m', Kick, NoteC3 + 4, 54},       // high and mid tom
    {'x', Impact, BrightNote, 64},   {'y', Impact, BrightNote, 40},     // impact, softer
    {'r', Riser, BrightNote, 48},
};

void Drums(Part& p, int row, std::string_view pattern, int channel = DrumChannel) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '.') continue;
    bool found = false;
    for (const Hit& hit : Kit) {
      if (hit.Symbol == pattern[i]) {
        Note(p, row + static_cast<int>(i), channel, hit.Note, hit.Sample, hit.Volume);
        found = true;
      }
    }
    if (!found) throw std::invalid_argument("score: unknown drum symbol in " + std::string(pattern));
  }
}

// A bass bar from a rhythm over the chord: R root, O octave, 5 fifth,
// 3 third, 7 minor seventh, - cut, . hold.
void BassBar(Part& p, int bar, Chord c, std::string_view rhythm, int volume) {
  const int root = BassNote(c);
  for (std::size_t i = 0; i < rhythm.size(); ++i) {
    const int row = BarRow(bar, static_cast<int>(i));
    int offset = -1;
    switch (rhythm[i]) {
      case 'R': offset = 0; break;
      case 'O': offset = 12; break;
      case '5': offset = 7; break;
      case '3': offset = c.Minor ? 3 : 4; break;
      case '7': offset = 10; break;
      case '-': Cut(p, row, BassChannel); break;
      case '.': break;
      default: throw std::invalid_argument("score: bad bass rhythm " + std::string(rhythm));
    }
    if (offset >= 0) Note(p, row, BassChannel, root + offset, Bass, volume);
  }
}

void BassBars(Part& p, int bar, std::string_view chords, std::string_view rhythm, int volume) {
  for (const Chord& c : ParseChords(chords)) BassBar(p, bar++, c, rhythm, volume);
}

void Pad(Part& p, int row, Chord c, int volume) {
  Note(p, row, ChordChannel, ChordNote(c), c.Minor ? PadMinor : PadMajor, volume);
}

// One pad chord per bar, or per `barsEach` bars.
void PadBars(Part& p, int bar, std::string_view chords, int volume, int barsEach = 1) {
  for (const Chord& c : ParseChords(chords)) {
    Pad(p, BarRow(bar, 0), c, volume);
    bar += barsEach;
  }
}

// A pad chord whose volume moves from `from` to `to` over `rows` rows.
void PadSwell(Part& p, int row, Chord c, int rows, int from, int to) {
  Pad(p, row, c, from);
  for (int i = 1; i < rows; ++i) PutEffect(p, row + i, ChordChannel, SetVolume, from + (to - from) * i / (rows - 1));
}

// Chip chord stabs: where `rhythm` has an x the chord sounds as a fast
// arpeggio for `length` rows and is then cut.
void Stabs(Part& p, int bar, Chord c, std::string_view rhythm, int length, int volume) {
  const int arpeggio = c.Minor ? 0x37 : 0x47;
  for (std::size_t i = 0; i < rhythm.size(); ++i) {
    if (rhythm[i] != 'x') continue;
    const int row = BarRow(bar, static_cast<int>(i));
    Note(p, row, ChordChannel, ChordNote(c), Chip, volume);
    // The note row carries its volume; the arpeggio starts on the next row.
    for (int r = 1; r < length; ++r) PutEffect(p, row + r, ChordChannel, Arpeggio, arpeggio);
    if (row + length < static_cast<int>(p.Rows.size())) Cut(p, row + length, ChordChannel);
  }
}

// A melody in tracker notation, one token per row: a note ("A-2"), "..."
// to hold, "^^^" to cut. Held lead notes get vibrato from their third row.
void Melody(Part& p, int row, std::string_view tokens, int sample, int volume, int channel = LeadChannel) {
  int held = 0;
  std::size_t i = 0;
  while (i < tokens.size()) {
    if (tokens[i] == ' ') {
      ++i;
      continue;
    }
    const std::string_view token = tokens.substr(i, 3);
    i += 3;
    if (token == "...") {
      ++held;
      if (sample == Lead && held >= 2) PutEffect(p, row, channel, Vibrato, Vibrato44);
    } else if (token == "^^^") {
      Cut(p, row, channel);
      held = 0;
    } else {
      Note(p, row, channel, ParseNote(token), sample, volume);
      held = 0;
    }
    ++row;
  }
}

// An echo: the notes of `source` between rows from and to, repeated `delay`
// rows later on `target` at a fraction of their volume. Four channels leave
// no room for a reverb; a free channel repeating the bell makes the space.
void Echo(Part& p, int from, int to, int source, int target, int delay, int percent) {
  for (int row = from; row < to && row + delay < static_cast<int>(p.Rows.size()); ++row) {
    const Cell cell = p.Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(source)];
    if (cell.Note == 0) continue;
    const int volume = cell.Effect == SetVolume ? cell.Param : DefaultVolume(cell.Sample);
    Note(p, row + delay, target, cell.Note, cell.Sample, volume * percent / 100);
  }
}

// --- The themes -------------------------------------------------------------

// The main theme over Am F C G / Am F G E: motif a, its answer, motif a
// raised, and a half cadence on E.
constexpr std::string_view ThemeA =
    "E-2 ... ... A-2 ... ... B-2 ... C-3 ... ... ... B-2 ... A-2 ... "
    "C-3 ... ... ... ... ... ... ... A-2 ... ... ... ... ... C-3 ... "
    "G-2 ... ... C-3 ... ... D-3 ... E-3 ... ... ... D-3 ... C-3 ... "
    "D-3 ... ... ... ... ... ... ... B-2 ... ... ... G-2 ... ... ... "
    "A-2 ... ... C-3 ... ... D-3 ... E-3 ... ... ... D-3 ... C-3 ... "
    "D-3 ... ... ... C-3 ... ... ... A-2 ... ... ... ... ... ... ... "
    "B-2 ... ... D-3 ... ... G-3 ... ... ... F-3 ... E-3 ... D-3 ... "
    "E-3 ... ... ... ... ... ... ... G#2 ... ... ... B-2 ... ... ... ";

// The theme's second half resolving home, for the last time round.
constexpr std::string_view ThemeAHome =
    "A-2 ... ... C-3 ... ... D-3 ... E-3 ... ... ... D-3 ... C-3 ... "
    "D-3 ... ... ... C-3 ... ... ... A-2 ... ... ... ... ... ... ... "
    "B-2 ... ... D-3 ... ... G-3 ... ... ... F-3 ... E-3 ... D-3 ... "
    "E-3 ... ... ... ... ... ... ... ... ... ... ... A-3 ... ... ... ";

// Theme B over F G Em Am F G E E: long notes that climb.
constexpr std::string_view ThemeB =
    "C-3 ... ... ... ... ... A-2 ... C-3 ... F-3 ... ... ... E-3 ... "
    "D-3 ... ... ... ... ... B-2 ... D-3 ... G-3 ... ... ... F-3 ... "
    "E-3 ... ... ... ... ... ... ... G-3 ... ... ... B-2 ... ... ... "
    "C-3 ... ... ... ... ... ... ... ... ... ... ... ^^^ ... A-2 ... "
    "C-3 ... ... ... ... ... A-2 ... C-3 ... F-3 ... ... ... E-3 ... "
    "D-3 ... ... ... ... ... B-2 ... D-3 ... G-3 ... ... ... A-3 ... "
    "G#3 ... ... ... ... ... ... ... E-3 ... ... ... ... ... ... ... "
    "B-2 ... ... ... ... ... ... ... ^^^ ... ... ... ... ... ... ... ";

// Motif c over Dm Am F E, and its raised repeat.
constexpr std::string_view MotifC =
    "D-3 ... ... A-2 ... ... D-3 ... E-3 ... F-3 ... ... ... E-3 ... "
    "C-3 ... ... ... ... ... A-2 ... ... ... ... ... ^^^ ... ... ... "
    "C-3 ... ... A-2 ... ... C-3 ... D-3 ... F-3 ... ... ... G-3 ... "
    "E-3 ... ... ... ... ... D-3 ... ... ... B-2 ... G#2 ... ... ... ";
constexpr std::string_view MotifCHigh =
    "A-3 ... ... F-3 ... ... D-3 ... E-3 ... F-3 ... ... ... A-3 ... "
    "G-3 ... ... ... E-3 ... ... ... C-3 ... ... ... A-2 ... ... ... "
    "F-3 ... ... ... A-3 ... ... ... G-3 ... F-3 ... ... ... E-3 ... "
    "G#3 ... ... ... ... ... ... ... B-3 ... ... ... ... ... ... ... ";

// The tunnel's arpeggio riff over Am G F E.
constexpr std::string_view TunnelRiff =
    "A-2 ... C-3 ... E-3 ... A-2 ... C-3 ... E-3 ... A-3 ... E-3 ... "
    "G-2 ... B-2 ... D-3 ... G-2 ... B-2 ... D-3 ... G-3 ... D-3 ... "
    "F-2 ... A-2 ... C-3 ... F-2 ... A-2 ... C-3 ... F-3 ... C-3 ... "
    "E-2 ... G#2 ... B-2 ... E-2 ... G#2 ... B-2 ... E-3 ... D-3 ... ";

// The theme's head, driven, over the same chords.
constexpr std::string_view TunnelHead =
    "E-3 ... ... A-3 ... ... B-3 ... ... ... ... ... A-3 ... G-3 ... "
    "G-3 ... ... ... ... ... D-3 ... ... ... ... ... B-2 ... D-3 ... "
    "C-3 ... ... F-3 ... ... A-3 ... ... ... ... ... G-3 ... F-3 ... "
    "E-3 ... ... ... ... ... ... ... G#3 ... ... ... B-3 ... ... ... ";

// Motif a slowed down for the bell over F Em Dm Am, two bars per chord.
constexpr std::string_view WaterBells =
    "A-2 ... ... ... C-3 ... ... ... E-3 ... ... ... ... ... ... ... D-3 ... ... ... C-3 ... ... ... ... ... ... ... ... ... ... ... "
    "B-2 ... ... ... E-3 ... ... ... G-3 ... ... ... ... ... ... ... F#3 ... ... ... E-3 ... ... ... ... ... ... ... ... ... ... ... "
    "A-2 ... ... ... D-3 ... ... ... F-3 ... ... ... ... ... ... ... E-3 ... ... ... D-3 ... ... ... ... ... ... ... ... ... ... ... "
    "C-3 ... ... ... B-2 ... ... ... A-2 ... ... ... ... ... ... ... E-2 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ";

// --- Drum grooves (one bar each) --------------------------------------------

constexpr std::string_view GrooveMain = "k.h.s.h.k.hks.h.";
constexpr std::string_view GrooveMainFill = "k.h.s.h.k.s.sSsS";
constexpr std::string_view GrooveRoll = "s.s.s.sSsSsSSSSS";
constexpr std::string_view GrooveHalf = "k..h..k.s..hk.h.";
constexpr std::string_view GrooveHalfFull = "k.hh.hk.s.hhk.hg";
constexpr std::string_view GrooveHalfFill = "k..h..k.s.ssmmtt";
constexpr std::string_view GrooveDrive = "k...S...k.k.S...";
constexpr std::string_view GrooveDriveFill = "k...S...k.ssSSSS";
constexpr std::string_view HatsSixteenths = "hhHhhhHohhHhhhHo";

// --- The parts --------------------------------------------------------------

Part Intro() {
  Part p("intro", 6, 94, 64);
  const std::vector<Chord> chords = ParseChords("Am F C G");
  const int levels[] = {6, 16, 20, 26, 32};
  for (int bar = 0; bar < 4; ++bar) PadSwell(p, BarRow(bar, 0), chords[static_cast<std::size_t>(bar)], 16, levels[bar], levels[bar + 1]);
  Melody(p, BarRow(1, 0), "E-2 ... ... A-2 ... ... B-2 ... C-3 ... ... ... ... ... ... ...", Bell, 20);
  Melody(p, BarRow(3, 0), "D-3 ... ... ... ... ... B-2 ... ... ... ... ... ... ... ... ...", Bell, 24);
  Echo(p, BarRow(1, 0), BarRow(2, 0), LeadChannel, DrumChannel, 3, 45);
  BassBar(p, 2, chords[2], "R...............", 26);
  BassBar(p, 3, chords[3], "R.......R.......", 32);
  Drums(p, BarRow(2, 0), "..h...h...h...h.");
  // The riser runs 2 s and peaks at the landscape's first beat.
  Drums(p, BarRow(3, 0), "..hr");
  return p;
}

Part Landscape() {
  // Rows: 30 bars of groove, a 48-row break at speed 5 for the flashes,
  // 10 bars of theme, half a bar of roll.
  constexpr int BreakRow = 30 * RowsPerBar;
  constexpr int AfterBreak = BreakRow + 48;
  Part p("landscape", 6, 125, AfterBreak + 10 * RowsPerBar + 8);
  constexpr std::string_view Main = "Am F C G";
  constexpr std::string_view BassMain = "R..R..O.R..R.5.O";

  // Bars 0-3: drums and bass come in under the pad.
  Drums(p, BarRow(0, 0), "y.h.s.h.k.hks.h.");
  for (int bar = 1; bar < 4; ++bar) Drums(p, BarRow(bar, 0), bar == 3 ? GrooveMainFill : GrooveMain);
  BassBars(p, 0, Main, BassMain, 50);
  PadBars(p, 0, Main, 26);
  // Bars 4-19: the main theme twice.
  for (int bar = 4; bar < 20; ++bar) {
    Drums(p, BarRow(bar, 0), bar % 8 == 3 ? GrooveMainFill : bar == 19 ? GrooveRoll : GrooveMain);
  }
  BassBars(p, 4, "Am F C G Am F G E Am F C G Am F G E", BassMain, 56);
  PadBars(p, 4, "Am F C G Am F G E Am F C G Am F G E", 24);
  Melody(p, BarRow(4, 0), ThemeA, Lead, 40);
  Melody(p, BarRow(12, 0), ThemeA, Lead, 44);
  // Bars 20-27: theme B. Bars 28-29: a build into the break.
  for (int bar = 20; bar < 28; ++bar) Drums(p, BarRow(bar, 0), bar == 23 ? GrooveMainFill : GrooveMain);
  BassBars(p, 20, "F G Em Am F G E E", "R.R.O.R.R.R.O.5.", 56);
  PadBars(p, 20, "F G Em Am F G E E", 30);
  Melody(p, BarRow(20, 0), ThemeB, Lead, 46);
  Drums(p, BarRow(28, 0), GrooveMain);
  Drums(p, BarRow(29, 0), GrooveRoll);
  BassBars(p, 28, "Am E", "R.R.R.R.R.R.RRRR", 52);
  PadBars(p, 28, "Am E", 32);

  // The break: speed 5 puts a hit every 8 rows = 0.8 s, one per flash.
  PutEffect(p, BreakRow, DrumChannel, SetSpeed, 5);
  const std::vector<Chord> hits = ParseChords("Am F C G E");
  const std::string_view hitNotes[] = {"A-3", "A-3", "G-3", "G-3", "G#3"};
  for (int i = 0; i < 5; ++i) {
    const int row = BreakRow + 8 * i;
    const Chord c = hits[static_cast<std::size_t>(i)];
    Drums(p, row, "x");
    Note(p, row, BassChannel, BassNote(c), Bass, 60);
    Pad(p, row, c, 44);
    Note(p, row, LeadChannel, ParseNote(hitNotes[i]), Lead, 40);
  }
  Drums(p, BreakRow + 40, "g.g.s.s.");
  PutEffect(p, AfterBreak, DrumChannel, SetSpeed, 6);

  // After the break: the theme once more, resolving home, then the roll
  // into the show title.
  for (int bar = 0; bar < 10; ++bar) {
    Drums(p, AfterBreak + bar * RowsPerBar, bar == 0 ? "x.h.s.h.k.hks.h." : bar == 9 ? GrooveRoll : bar == 3 ? GrooveMainFill : GrooveMain);
  }
  const int after = AfterBreak / RowsPerBar;  // 33
  BassBars(p, after, "Am F C G Am F G E Am F", BassMain, 58);
  PadBars(p, after, "Am F C G Am F G E Am F", 28);
  Melody(p, AfterBreak, ThemeA.substr(0, ThemeA.size() / 2), Lead, 46);
  Melody(p, AfterBreak + 4 * RowsPerBar, ThemeAHome, Lead, 46);
  Melody(p, AfterBreak + 9 * RowsPerBar, "^^^", Lead, 0);
  Drums(p, AfterBreak + 9 * RowsPerBar + 7, "r", LeadChannel);
  const int rollRow = AfterBreak + 10 * RowsPerBar;
  Drums(p, rollRow, "sSsSSSSS");
  Pad(p, rollRow, ParseChord("E"), 34);
  BassBar(p, after + 10, ParseChord("E"), "R.R.RRRR", 58);
  return p;
}

Part ShowTitle() {
  Part p("show title", 6, 125, 26);
  // One big hit, then the sounds die away for a short break.
  Drums(p, 0, "x");
  Note(p, 0, BassChannel, BassNote(ParseChord("Am")), Bass, 64);
  Note(p, 0, LeadChannel, ParseNote("A-3"), Lead, 44);
  Pad(p, 0, ParseChord("Am"), 52);
  for (int row = 2; row < 14; ++row) {
    PutEffect(p, row, LeadChannel, VolumeSlide, 0x01);
    PutEffect(p, row, BassChannel, VolumeSlide, 0x01);
  }
  for (int row = 2; row < 18; ++row) PutEffect(p, row, ChordChannel, VolumeSlide, 0x01);
  Drums(p, 18, "tt.mm.SS");
  return p;
}

Part Twirl() {
  Part p("twirl", 6, 116, 10 * RowsPerBar);
  constexpr std::string_view Chords = "Dm Am Dm E Dm Am F E Dm E";
  const std::vector<Chord> chords = ParseChords(Chords);
  for (int bar = 0; bar < 10; ++bar) {
    Drums(p, BarRow(bar, 0), bar == 9 ? GrooveHalfFill : bar == 0 ? "y..h..k.s..hk.h." : GrooveHalf);
    Stabs(p, bar, chords[static_cast<std::size_t>(bar)], "x..x..x...x.x...", 2, 22);
  }
  BassBars(p, 0, Chords, "R..R..5.R..O..R.", 46);
  Melody(p, BarRow(4, 0),
         "D-3 ... ... F-3 ... ... A-3 ... ... ... ... ... ... ... ... ... "
         "C-3 ... ... E-3 ... ... A-3 ... ... ... ... ... ... ... ... ... "
         "C-3 ... ... F-3 ... ... A-3 ... ... ... ... ... C-3 ... ... ... "
         "B-2 ... ... ... ... ... G#2 ... ... ... ... ... E-2 ... ... ... ",
         Bell, 44);
  return p;
}

Part GridWarp() {
  // 20 bars and a half bar of roll.
  Part p("grid warp", 6, 116, 20 * RowsPerBar + 8);
  constexpr std::string_view Chords = "Dm Am F E";
  const std::vector<Chord> chords = ParseChords(Chords);
  for (int bar = 0; bar < 20; ++bar) {
    const Chord c = chords[static_cast<std::size_t>(bar % 4)];
    std::string_view groove = bar < 4 ? GrooveHalf : GrooveHalfFull;
    if (bar % 4 == 3) groove = GrooveHalfFill;
    Drums(p, BarRow(bar, 0), groove);
    if (bar < 16) {
      Stabs(p, bar, c, bar < 8 ? "x..x..x...x.x..." : "x..x..x.x.x.x.x.", 2, 24);
    } else {
      Pad(p, BarRow(bar, 0), c, 34);
    }
    BassBar(p, bar, c, bar < 8 ? "R..R..5.R..O..R." : "R.RR.O5.R.RO.5R.", 48);
  }
  Melody(p, BarRow(4, 0), MotifC, Lead, 36);
  Melody(p, BarRow(8, 0), MotifC, Lead, 38);
  Melody(p, BarRow(12, 0), MotifCHigh, Lead, 40);
  Melody(p, BarRow(16, 0), MotifCHigh.substr(0, MotifCHigh.size() / 2), Lead, 42);
  Melody(p, BarRow(18, 0), "^^^", Lead, 0);
  Drums(p, BarRow(18, 6), "r", LeadChannel);
  Drums(p, BarRow(20, 0), "sSsSSSSS");
  Pad(p, BarRow(20, 0), ParseChord("E"), 40);
  BassBar(p, 20, ParseChord("E"), "RRRRRRRR", 58);
  return p;
}

Part Tunnel() {
  Part p("tunnel", 6, 150, 27 * RowsPerBar);
  constexpr std::string_view Chords = "Am G F E";
  const std::vector<Chord> chords = ParseChords(Chords);
  for (int bar = 0; bar < 27; ++bar) {
    const Chord c = chords[static_cast<std::size_t>(bar % 4)];
    std::string_view groove = bar % 4 == 3 ? GrooveDriveFill : GrooveDrive;
    if (bar == 0 || bar == 11 || bar == 19) groove = "x...S...k.k.S...";
    if (bar == 26) groove = GrooveRoll;
    Drums(p, BarRow(bar, 0), groove);
    if (bar < 26) Drums(p, BarRow(bar, 0), HatsSixteenths, ChordChannel);
    BassBar(p, bar, c, bar == 26 ? "R.R.R.R.RRRRRRRR" : "R.O.R.O.R.O.R.O.", 64);
  }
  Melody(p, BarRow(3, 0), TunnelRiff, Lead, 42);
  Melody(p, BarRow(7, 0), TunnelRiff, Lead, 44);
  Melody(p, BarRow(11, 0), TunnelHead, Lead, 48);
  Melody(p, BarRow(15, 0), TunnelHead, Lead, 48);
  Melody(p, BarRow(19, 0), TunnelRiff, Lead, 46);
  Melody(p, BarRow(23, 0), TunnelHead.substr(0, TunnelHead.size() * 3 / 4), Lead, 50);
  Melody(p, BarRow(26, 0), "E-3 ... ... ... ... ... ... ... ... ... ... ... ... ... ^^^ ...", Lead, 40);
  Pad(p, BarRow(26, 0), ParseChord("E"), 36);
  return p;
}

Part Water() {
  Part p("water", 6, 100, 24 * RowsPerBar);
  constexpr std::string_view Chords = "F Em Dm Am";
  const std::vector<Chord> chords = ParseChords(Chords);
  for (int round = 0; round < 3; ++round) {
    const int bar = round * 8;
    PadBars(p, bar, Chords, round == 1 ? 34 : 30, 2);
    Melody(p, BarRow(bar, 0), WaterBells, Bell, round == 1 ? 44 : 38);
    // The first round has no drums: its channel echoes the bell.
    if (round == 0) Echo(p, BarRow(bar, 0), BarRow(bar + 8, 0), LeadChannel, DrumChannel, 3, 45);
    for (int i = 0; i < 4; ++i) {
      const Chord c = chords[static_cast<std::size_t>(i)];
      BassBar(p, bar + 2 * i, c, "R...............", 36);
      BassBar(p, bar + 2 * i + 1, c, "........5.......", 30);
      if (round == 0) continue;
      for (int half = 0; half < 2; ++half) {
        Drums(p, BarRow(bar + 2 * i + half, 0), round == 1 ? "b.......h.......": "b...h...h.g.h...");
      }
    }
  }
  return p;
}

Part Space() {
  // 22 bars to the impact, then 4.5 bars of climax.
  constexpr int ImpactBar = 22;
  Part p("space", 6, 130, ImpactBar * RowsPerBar + 72);
  constexpr std::string_view Main = "Am F C G";
  constexpr std::string_view BassMain = "R..R..O.R..R.5.O";
  // Bars 0-3: a build from the pad alone.
  PadBars(p, 0, Main, 30);
  BassBars(p, 0, Main, "R.......R.......", 44);
  Drums(p, BarRow(0, 0), "..h...h...h...h.");
  Drums(p, BarRow(1, 0), "..h...h...h...h.");
  Drums(p, BarRow(2, 0), "k.h...h.k.h...h.");
  Drums(p, BarRow(3, 0), "k.h.s.h.k.s.sSsS");
  // Bars 4-19: the theme returns.
  for (int bar = 4; bar < 20; ++bar) {
    Drums(p, BarRow(bar, 0), bar == 4 || bar == 12 ? "x.h.s.h.k.hks.h." : bar % 8 == 3 ? GrooveMainFill : GrooveMain);
  }
  BassBars(p, 4, "Am F C G Am F G E Am F C G Am F G E", BassMain, 58);
  PadBars(p, 4, "Am F C G Am F G E Am F C G Am F G E", 28);
  Melody(p, BarRow(4, 0), ThemeA, Lead, 44);
  Melody(p, BarRow(12, 0), ThemeA, Lead, 48);
  // Bars 20-21: a roll growing louder and a riser that ends on the impact.
  for (int step = 0; step < 2 * RowsPerBar; step += 2) {
    Note(p, BarRow(20, step), DrumChannel, DrumNote, Snare, 20 + step * 44 / 32);
  }
  BassBars(p, 20, "F E", "R.R.R.R.R.R.R.R.", 58);
  Melody(p, BarRow(20, 0), "E-3 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... "
                           "G#3 ... ... ... ... ... ... ... B-3 ... ... ... ... ... ... ...",
         Lead, 46);
  Pad(p, BarRow(20, 0), ParseChord("F"), 30);
  Drums(p, BarRow(ImpactBar, 0) - 17, "r", ChordChannel);
  // Bar 22: the impact, and theme B's climb as the climax.
  const int impact = BarRow(ImpactBar, 0);
  Drums(p, impact, "x.h.s.h.k.hks.h.");
  Drums(p, impact + 16, "x.h.s.h.k.hks.h.");
  Drums(p, impact + 32, GrooveMain);
  Drums(p, impact + 48, GrooveMainFill);
  Drums(p, impact + 64, "x.h.s.h.");
  BassBars(p, ImpactBar, "Am F G E", BassMain, 64);
  BassBar(p, ImpactBar + 4, ParseChord("Am"), "R.R.O.R.", 64);
  PadBars(p, ImpactBar, "Am F G E Am", 44);
  Melody(p, impact,
         "A-3 ... ... ... ... ... ... ... E-3 ... ... ... A-3 ... B-3 ... "
         "C-3 ... ... ... A-3 ... ... ... ... ... ... ... G-3 ... F-3 ... "
         "D-3 ... ... ... G-3 ... ... ... ... ... ... ... B-3 ... ... ... "
         "G#3 ... ... ... ... ... ... ... E-3 ... ... ... B-3 ... ... ... "
         "A-3 ... ... ... ... ... ... ...",
         Lead, 56);
  return p;
}

Part Ending() {
  Part p("ending", 6, 110, 8 * RowsPerBar);
  constexpr std::string_view Chords = "Am F C G Am F G E";
  const std::vector<Chord> chords = ParseChords(Chords);
  for (int bar = 0; bar < 8; ++bar) {
    // The last bar fades to the level at which the intro's pad begins.
    const int volume = 30 - bar * 2;
    PadSwell(p, BarRow(bar, 0), chords[static_cast<std::size_t>(bar)], 16, volume, bar == 7 ? 6 : volume - 2);
    BassBar(p, bar, chords[static_cast<std::size_t>(bar)], bar < 4 ? "R.......R.....5." : "R...............", 44 - bar * 3);
  }
  // Row 0 stays free of drums: its effect column takes the tempo change.
  Drums(p, BarRow(0, 0), "..h.g.h.b.h.g.h.");
  Drums(p, BarRow(1, 0), "b.h.g.h.b.h.g.h.");
  Drums(p, BarRow(2, 0), "b...h...b...h...");
  Drums(p, BarRow(3, 0), "b...h.......h...");
  Melody(p, BarRow(0, 0), ThemeA.substr(0, ThemeA.size() / 2), Bell, 36);
  Melody(p, BarRow(4, 0), "E-3 ... ... ... ... ... ... ... C-3 ... ... ... ... ... ... ... "
                          "D-3 ... ... ... ... ... ... ... A-2 ... ... ... ... ... ... ... "
                          "B-2 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... "
                          "G#2 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...",
         Bell, 28);
  Echo(p, BarRow(4, 0), BarRow(8, 0), LeadChannel, DrumChannel, 3, 40);
  // Silence the bass before the module loops into the intro's quiet start.
  Cut(p, BarRow(7, 8), BassChannel);
  // Leave the tempo where a player starts: the first tick of the loop's
  // first row then lasts as long as it did the first time through, and the
  // second pass plays exactly like the first.
  PutEffect(p, BarRow(7, 15), DrumChannel, SetSpeed, InitialTempo);
  return p;
}

}  // namespace

Module ComposeModule(std::vector<PartPlan>* plan) {
  const std::vector<Part> parts = {Intro(), Landscape(), ShowTitle(), Twirl(), GridWarp(),
                                   Tunnel(), Water(), Space(), Ending()};
  std::vector<int> orders;
  Module module = Arrange(parts, MakeInstruments(), "quorvane", &orders);
  if (plan != nullptr) {
    double start = 0.0;
    int tempo = InitialTempo;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const double seconds = PartSeconds(parts[i], tempo);
      tempo = parts[i].Tempo;
      plan->push_back({parts[i].Name, orders[i], start, seconds});
      start += seconds;
    }
  }
  return module;
}

std::vector<std::uint8_t> ForgeModule() { return WriteModule(ComposeModule(nullptr)); }

}  // namespace forge::music
