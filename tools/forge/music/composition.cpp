#include "music/composition.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "music/instruments.h"
#include "music/score.h"

/* The piece: A minor, four channels, one part per section of the show. The
   tempo is 150 throughout, which makes a tick of the module 2.5 / 150 s =
   1/60 s, exactly one tick of the show's clock: every part lasts exactly
   its section's ticks (the composition checks it), every hit lands on the
   tick of the moment it is written for, and each part takes its own pace
   from its speed (ticks per row; a row is a sixteenth note):

     intro      speed 10,  90 bpm   Am F C G, the pad swells, a riser leads in
     landscape  speed 7, 128.6 bpm  Am F C G; the main theme (motif a and its
                          answer), then theme B over F G Em Am F G E E; a
                          build slowing into five hits at speed 5, one every
                          50 ticks with the flashes; the theme again, a roll
                          into
     show title speed 7   one big hit on A and a short break, a tom fill
     twirl      speed 8, 112.5 bpm  Dm Am Dm E Dm Am F E, a half-time groove
                          with chip stabs, a bell motif
     grid warp  speed 8   Dm Am F E, the groove fills up, motif c on the lead
     tunnel     speed 6, 150 bpm    Am G F E, octave bass, sixteenth hats, the
                          lead's arpeggio riff and the theme's head
     water      speed 9, 100 bpm    F Em Dm Am, two bars each: a soft crash
                          on the cut, pad, bell and its echo, no snare
     space      speed 7   Am F C G; the theme returns, the band pulls back
                          under its last phrase, a snare roll and a riser
                          climb to the impact on the explosion, the loudest
                          hit of the piece; a climb over Am F G E resolves
                          on A minor, whose last chord has faded away when
                          the show stops on its frozen frame
     ending     speed 8   after the show: the last chord's pad swells back
                          to where the intro's pad begins; the module loops
                          from there.

   Where a part's bars do not fill its section to the tick, a few rows at its
   end run a tick longer (a slight ritardando into the next part). */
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

// A bass bar from a rhythm over the chord, from a row: R root, O octave,
// 5 fifth, 3 third, 7 minor seventh, - cut, . hold.
void BassAt(Part& p, int first, Chord c, std::string_view rhythm, int volume) {
  const int root = BassNote(c);
  for (std::size_t i = 0; i < rhythm.size(); ++i) {
    const int row = first + static_cast<int>(i);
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

void BassBar(Part& p, int bar, Chord c, std::string_view rhythm, int volume) { BassAt(p, BarRow(bar, 0), c, rhythm, volume); }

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

// A held note falling from volume `from` to `to` over `rows` rows by the same
// ratio every row, which the ear hears as an even fade; a fade to 0 ends in
// silence on its last row.
void Fade(Part& p, int row, int channel, int rows, int from, int to) {
  const double quietest = std::max(to, 1);
  for (int i = 1; i <= rows; ++i) {
    const double x = static_cast<double>(i) / rows;
    const int volume = i == rows ? to : static_cast<int>(std::lround(from * std::pow(quietest / from, x)));
    PutEffect(p, row + i - 1, channel, SetVolume, volume);
  }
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

// The show's tempo: a module tick of 2.5 / 150 s is a show tick of 1/60 s.
constexpr int ShowTempo = 150;

// Section lengths in show ticks, as the show's sequencer counts them.
constexpr int IntroTicks = 550 + 85;         // makers' title and the crossfade
constexpr int LandscapeTicks = 5145;
constexpr int FlashTick = 3600;              // the landscape's first flash at its brightest
constexpr int FlashSpacing = 50;             // ticks between the five flashes
constexpr int ShowTitleTicks = 150 + 64;     // the title and the fade to white
constexpr int TwirlTicks = 1290;
constexpr int GridWarpTicks = 2650;
constexpr int TunnelTicks = 2700;
constexpr int WaterTicks = 3600;
constexpr int SpaceTicks = 3070;
constexpr int ExplosionTick = 2550;          // the asteroid strikes the moon
constexpr int EndingTicks = 288;             // after the show's end, until the loop

// The pad's volume where the intro begins, and where the last chord's fade
// leaves it when the show ends (about -45 dBFS): the ending swells from one
// to the other, so that the loop joins without a break.
constexpr int IntroPad = 6;
constexpr int EndingPad = 3;

// A part must last exactly its section: a mistake in the arithmetic of rows
// and speeds is a composition error, not a drifting show.
Part Checked(Part part, int ticks) {
  if (PartTicks(part) != ticks) {
    throw std::logic_error("score: " + part.Name + " lasts " + std::to_string(PartTicks(part)) + " ticks, not " +
                           std::to_string(ticks));
  }
  return part;
}

Part Intro() {
  // Its first row is 5 ticks short (the pad is all but silent there): 635
  // ticks in 64 rows.
  Part p("intro", 5, ShowTempo, 64);
  SetSpeedFrom(p, 1, 10);
  const std::vector<Chord> chords = ParseChords("Am F C G");
  const int levels[] = {IntroPad, 16, 20, 26, 32};
  for (int bar = 0; bar < 4; ++bar) PadSwell(p, BarRow(bar, 0), chords[static_cast<std::size_t>(bar)], 16, levels[bar], levels[bar + 1]);
  Melody(p, BarRow(1, 0), "E-2 ... ... A-2 ... ... B-2 ... C-3 ... ... ... ... ... ... ...", Bell, 20);
  Melody(p, BarRow(3, 0), "D-3 ... ... ... ... ... B-2 ... ... ... ... ... ... ... ... ...", Bell, 24);
  Echo(p, BarRow(1, 0), BarRow(2, 0), LeadChannel, DrumChannel, 3, 45);
  BassBar(p, 2, chords[2], "R...............", 26);
  BassBar(p, 3, chords[3], "R.......R.......", 32);
  Drums(p, BarRow(2, 0), "..h...h...h...h.");
  // The riser runs 2 s (12 rows) and peaks at the landscape's first beat.
  Drums(p, BarRow(3, 0), "..h.r");
  return Checked(p, IntroTicks);
}

Part Landscape() {
  // Rows: 32 bars of groove, whose last half bar slows to speed 9 so that
  // the first hit falls on tick 3600; the five hits 10 rows apart at speed 5
  // (50 ticks); a bar of fill, its last 7 rows at speed 8; 10 bars of theme
  // and half a bar of roll at speed 7.
  constexpr int BreakRow = 32 * RowsPerBar;
  constexpr int FillRow = BreakRow + 50;
  constexpr int AfterBreak = FillRow + RowsPerBar;
  Part p("landscape", 7, ShowTempo, AfterBreak + 10 * RowsPerBar + 8);
  SetSpeedFrom(p, BreakRow - 8, 9);
  SetSpeedFrom(p, BreakRow, 5);
  SetSpeedFrom(p, FillRow, 7);
  SetSpeedFrom(p, AfterBreak - 7, 8);
  SetSpeedFrom(p, AfterBreak, 7);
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
  // Bars 20-27: theme B. Bars 28-31: a build into the break.
  for (int bar = 20; bar < 28; ++bar) Drums(p, BarRow(bar, 0), bar == 23 ? GrooveMainFill : GrooveMain);
  BassBars(p, 20, "F G Em Am F G E E", "R.R.O.R.R.R.O.5.", 56);
  PadBars(p, 20, "F G Em Am F G E E", 30);
  Melody(p, BarRow(20, 0), ThemeB, Lead, 46);
  Drums(p, BarRow(28, 0), GrooveMain);
  Drums(p, BarRow(29, 0), GrooveMainFill);
  Drums(p, BarRow(30, 0), GrooveMain);
  Drums(p, BarRow(31, 0), GrooveRoll);
  BassBars(p, 28, "Am F Am E", "R.R.R.R.R.R.RRRR", 52);
  PadBars(p, 28, "Am F Am E", 32);

  // The break: a hit every 10 rows at speed 5, 50 ticks, one per flash.
  const std::vector<Chord> hits = ParseChords("Am F C G E");
  const std::string_view hitNotes[] = {"A-3", "A-3", "G-3", "G-3", "G#3"};
  for (int i = 0; i < 5; ++i) {
    const int row = BreakRow + 10 * i;
    const Chord c = hits[static_cast<std::size_t>(i)];
    Drums(p, row, "x");
    Note(p, row, BassChannel, BassNote(c), Bass, 60);
    Pad(p, row, c, 44);
    Note(p, row, LeadChannel, ParseNote(hitNotes[i]), Lead, 40);
  }
  Drums(p, FillRow, "....g.g.s.s.sSsS");

  // After the break: the theme once more, resolving home, then the roll
  // into the show title.
  for (int bar = 0; bar < 10; ++bar) {
    Drums(p, AfterBreak + bar * RowsPerBar, bar == 0 ? "x.h.s.h.k.hks.h." : bar == 9 ? GrooveRoll : bar == 3 ? GrooveMainFill : GrooveMain);
  }
  const int after = AfterBreak / RowsPerBar;  // 36
  BassBars(p, after, "Am F C G Am F G E Am F", BassMain, 58);
  PadBars(p, after, "Am F C G Am F G E Am F", 28);
  Melody(p, AfterBreak, ThemeA.substr(0, ThemeA.size() / 2), Lead, 46);
  Melody(p, AfterBreak + 4 * RowsPerBar, ThemeAHome, Lead, 46);
  Melody(p, AfterBreak + 9 * RowsPerBar, "^^^", Lead, 0);
  Drums(p, AfterBreak + 9 * RowsPerBar + 7, "r", LeadChannel);
  const int rollRow = AfterBreak + 10 * RowsPerBar;
  Drums(p, rollRow, "sSsSSSS.");
  Pad(p, rollRow, ParseChord("E"), 34);
  BassBar(p, after + 10, ParseChord("E"), "R.R.RRRR", 58);
  return Checked(p, LandscapeTicks);
}

Part ShowTitle() {
  // 30 rows at speed 7, the tom fill's four rows at speed 8: 214 ticks.
  Part p("show title", 7, ShowTempo, 30);
  SetSpeedFrom(p, 26, 8);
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
  Drums(p, 22, "tt.mm.SS");
  return Checked(p, ShowTitleTicks);
}

Part Twirl() {
  // 10 bars at speed 8, the fill's last 10 rows at speed 9: 1290 ticks.
  Part p("twirl", 8, ShowTempo, 10 * RowsPerBar);
  SetSpeedFrom(p, 10 * RowsPerBar - 10, 9);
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
  return Checked(p, TwirlTicks);
}

Part GridWarp() {
  // 20 bars and 11 rows of roll at speed 8, its last 2 rows at speed 9:
  // 2650 ticks.
  Part p("grid warp", 8, ShowTempo, 20 * RowsPerBar + 11);
  SetSpeedFrom(p, 20 * RowsPerBar + 9, 9);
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
  Drums(p, BarRow(20, 0), "sSsSsSSSSSS");
  Pad(p, BarRow(20, 0), ParseChord("E"), 40);
  BassBar(p, 20, ParseChord("E"), "RRRRRRRRRRR", 58);
  return Checked(p, GridWarpTicks);
}

Part Tunnel() {
  // 28 bars at speed 6, the last 4 rows at speed 9, the water's speed, so
  // that the water's first row has no speed change to carry: 2700 ticks.
  Part p("tunnel", 6, ShowTempo, 28 * RowsPerBar);
  SetSpeedFrom(p, 28 * RowsPerBar - 4, 9);
  constexpr std::string_view Chords = "Am G F E";
  const std::vector<Chord> chords = ParseChords(Chords);
  for (int bar = 0; bar < 28; ++bar) {
    const Chord c = chords[static_cast<std::size_t>(bar % 4)];
    std::string_view groove = bar % 4 == 3 ? GrooveDriveFill : GrooveDrive;
    if (bar == 0 || bar == 11 || bar == 19) groove = "x...S...k.k.S...";
    // The roll stops a row short: its last accent is the crash that opens
    // the water.
    if (bar == 27) groove = "s.s.s.sSsSsSSSS.";
    Drums(p, BarRow(bar, 0), groove);
    if (bar < 27) Drums(p, BarRow(bar, 0), HatsSixteenths, ChordChannel);
    BassBar(p, bar, c, bar == 27 ? "R.R.R.R.RRRRRRR." : "R.O.R.O.R.O.R.O.", 64);
  }
  Melody(p, BarRow(3, 0), TunnelRiff, Lead, 42);
  Melody(p, BarRow(7, 0), TunnelRiff, Lead, 44);
  Melody(p, BarRow(11, 0), TunnelHead, Lead, 48);
  Melody(p, BarRow(15, 0), TunnelHead, Lead, 48);
  Melody(p, BarRow(19, 0), TunnelRiff, Lead, 46);
  Melody(p, BarRow(23, 0), TunnelHead, Lead, 50);
  Melody(p, BarRow(27, 0), "E-3 ... ... ... ... ... ... ... ... ... ... ... ... ... ^^^ ...", Lead, 40);
  Pad(p, BarRow(27, 0), ParseChord("E"), 36);
  return Checked(p, TunnelTicks);
}

Part Water() {
  // Three rounds of 8 bars and a bar on E at speed 9: 3600 ticks.
  Part p("water", 9, ShowTempo, 25 * RowsPerBar);
  constexpr std::string_view Chords = "F Em Dm Am";
  const std::vector<Chord> chords = ParseChords(Chords);
  for (int round = 0; round < 3; ++round) {
    const int bar = round * 8;
    PadBars(p, bar, Chords, round == 1 ? 34 : 30, 2);
    Melody(p, BarRow(bar, 0), WaterBells, Bell, round == 1 ? 44 : 38);
    // The first round has no drums: its channel echoes the bell, from the
    // second note on, so that the soft crash on the section's cut rings out.
    if (round == 0) {
      Drums(p, 0, "y");
      Echo(p, 1, BarRow(bar + 8, 0), LeadChannel, DrumChannel, 3, 45);
    }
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
  // The last bar turns to E, towards the space section's A minor.
  Pad(p, BarRow(24, 0), ParseChord("E"), 30);
  BassBar(p, 24, ParseChord("E"), "R.......5.......", 34);
  Melody(p, BarRow(24, 0), "G#2 ... ... ... ... ... ... ... B-2 ... ... ... ... ... ... ...", Bell, 36);
  Drums(p, BarRow(24, 0), "b...h...h.g.h.g.");
  return Checked(p, WaterTicks);
}

Part Space() {
  // 22 bars and 12 rows to the impact, the last 2 rows at speed 8, so that
  // it falls on tick 2550; then 3 bars of climax and the last chord's bar
  // and a half, its last half bar at speed 9, which end with the show's last
  // tick: 3070 ticks.
  constexpr int ImpactRow = 22 * RowsPerBar + 12;
  Part p("space", 7, ShowTempo, ImpactRow + 72);
  SetSpeedFrom(p, ImpactRow - 2, 8);
  SetSpeedFrom(p, ImpactRow, 7);
  SetSpeedFrom(p, ImpactRow + 64, 9);
  constexpr std::string_view Main = "Am F C G";
  constexpr std::string_view BassMain = "R..R..O.R..R.5.O";
  // Bars 0-3: a build from the pad alone.
  PadBars(p, 0, Main, 30);
  BassBars(p, 0, Main, "R.......R.......", 44);
  Drums(p, BarRow(0, 0), "..h...h...h...h.");
  Drums(p, BarRow(1, 0), "..h...h...h...h.");
  Drums(p, BarRow(2, 0), "k.h...h.k.h...h.");
  Drums(p, BarRow(3, 0), "k.h.s.h.k.s.sSsS");
  // Bars 4-19: the theme returns. From bar 16 the band pulls back, a soft
  // kick on every beat under the theme's last phrase, so that the impact
  // stands twice as loud as anything in the ten seconds before it.
  for (int bar = 4; bar < 16; ++bar) {
    Drums(p, BarRow(bar, 0), bar == 4 || bar == 12 ? "x.h.s.h.k.hks.h." : bar % 8 == 3 ? GrooveMainFill : GrooveMain);
  }
  for (int bar = 16; bar < 20; ++bar) Drums(p, BarRow(bar, 0), bar == 19 ? "b.h.b.h.b.hbb.bb" : "b.h.b.h.b.h.b.h.");
  BassBars(p, 4, "Am F C G Am F G E Am F C G", BassMain, 58);
  BassBars(p, 16, "Am F G E", "R.......R.......", 30);
  PadBars(p, 4, "Am F C G Am F G E Am F C G Am F G E", 28);
  Melody(p, BarRow(4, 0), ThemeA, Lead, 44);
  Melody(p, BarRow(12, 0), ThemeA.substr(0, ThemeA.size() / 2), Lead, 48);
  Melody(p, BarRow(16, 0), ThemeA.substr(ThemeA.size() / 2), Lead, 32);
  // Bars 20-22 (to the impact): a roll growing louder and a riser that ends
  // on the impact.
  const int rollRows = ImpactRow - BarRow(20, 0);
  for (int step = 0; step < rollRows; step += 2) {
    Note(p, BarRow(20, step), DrumChannel, DrumNote, Snare, 14 + step * 24 / rollRows);
  }
  BassBars(p, 20, "F E", "R.R.R.R.R.R.R.R.", 34);
  BassBar(p, 22, ParseChord("E"), "RRRRRRRRRRRR", 38);
  Melody(p, BarRow(20, 0), "E-3 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... "
                           "G#3 ... ... ... ... ... ... ... B-3 ... ... ... ... ... ... ... "
                           "... ... ... ... ... ... ... ... ... ... ... ...",
         Lead, 32);
  Pad(p, BarRow(20, 0), ParseChord("F"), 30);
  Pad(p, BarRow(21, 0), ParseChord("E"), 30);
  Note(p, ImpactRow - 17, ChordChannel, BrightNote, Riser, 36);
  // The impact, the climax's climb over Am F G E, and the last chord: A minor
  // from tick 2886 (the show's 19120), struck with nothing after it, fading
  // under the frozen picture so that the sound is gone when the show ends.
  const int impact = ImpactRow;
  Drums(p, impact, "x.h.s.h.k.hks.h.");
  Drums(p, impact + 16, GrooveMain);
  Drums(p, impact + 32, GrooveMainFill);
  const std::vector<Chord> climax = ParseChords("Am F G E");
  BassAt(p, impact, climax[0], BassMain, 64);
  BassAt(p, impact + 16, climax[1], BassMain, 64);
  BassAt(p, impact + 32, climax[2], "R..R..O.", 64);
  BassAt(p, impact + 40, climax[3], "R..R.5.O", 64);
  // The crash on the chords' side as well: the hit fills both sides, and the
  // pad comes in under it half a bar later.
  Note(p, impact, ChordChannel, BrightNote, Impact, 64);
  Pad(p, impact + 8, climax[0], 44);
  Pad(p, impact + 16, climax[1], 44);
  Pad(p, impact + 32, climax[2], 44);
  Pad(p, impact + 40, climax[3], 44);
  Melody(p, impact,
         "A-3 ... ... ... ... ... ... ... E-3 ... ... ... A-3 ... B-3 ... "
         "C-3 ... ... ... A-3 ... ... ... ... ... ... ... G-3 ... F-3 ... "
         "D-3 ... ... ... G-3 ... ... ... G#3 ... ... ... B-3 ... ... ... ",
         Lead, 64);
  const int last = impact + 3 * RowsPerBar;
  const Chord home = ParseChord("Am");
  Drums(p, last, "y");
  Note(p, last, BassChannel, BassNote(home), Bass, 60);
  Note(p, last, LeadChannel, ParseNote("A-3"), Lead, 56);
  Pad(p, last, home, 44);
  const int fadeRows = static_cast<int>(p.Rows.size()) - last - 2;
  Fade(p, last + 2, BassChannel, fadeRows, 60, 0);
  Fade(p, last + 2, LeadChannel, fadeRows, 56, 0);
  Fade(p, last + 2, ChordChannel, fadeRows, 44, EndingPad);
  return Checked(p, SpaceTicks);
}

Part Ending() {
  // The show has stopped on its frozen frame: only the last chord's pad is
  // left, and it swells back to the level at which the intro's pad begins,
  // 36 rows at speed 8, 288 ticks (4.8 s), before the module loops.
  Part p("ending", 8, ShowTempo, 36);
  Cut(p, 0, BassChannel);
  Cut(p, 0, LeadChannel);
  for (int row = 1; row < 36; ++row) {
    PutEffect(p, row, ChordChannel, SetVolume, EndingPad + (IntroPad - EndingPad) * row / 35);
  }
  // Leave the tempo where a player starts: the first tick of the loop's
  // first row then lasts as long as it did the first time through, and the
  // second pass plays exactly like the first.
  PutEffect(p, 35, DrumChannel, SetSpeed, InitialTempo);
  return Checked(p, EndingTicks);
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
