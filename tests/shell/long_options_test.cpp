/*
 * Checks ParseLongOptions, which fills a LongOptions from the argument words or returns a
 * non-empty usage error. The first checks cover the default show mode and its scale and start, the
 * fullscreen switches, rendering with a file, range and size, benchmarking and version. Starts can
 * be given as ticks or as case-insensitive section names through SectionStartTick. "--name=value"
 * gives the same result, and the same error, as "--name value". Invalid combinations are refused,
 * and a start past the show's end at tick 19304 is refused.
 */
#include "shell/long_options.h"

#include <gtest/gtest.h>

namespace {

using shell::LongOptions;
using shell::ParseLongOptions;
using shell::RunMode;

// Parses and reports any error with the argument count, then returns whatever options were filled.
// Later checks on fields therefore still run after a failed parse.
LongOptions Parse(std::vector<std::string> arguments) {
  LongOptions options;
  const std::string error = ParseLongOptions(arguments, options);
  EXPECT_EQ(error, "") << arguments.size() << " arguments";
  return options;
}

TEST(LongOptions, ReadsEachModeAndItsOptions) {
  // Words that are not options are kept in Others in their given order. "water" becomes its
  // section's first tick.
  const LongOptions show = Parse({"nosound", "--scale", "3", "--from", "water", "/h"});
  EXPECT_EQ(show.Mode, RunMode::Show);
  EXPECT_EQ(show.Scale, 3);
  EXPECT_EQ(show.From, 12634u);
  EXPECT_EQ(show.Others, (std::vector<std::string>{"nosound", "/h"}));

  // All four switches combine here. Plain "--smooth" alone is refused further down.
  const LongOptions full = Parse({"--fullscreen", "--smooth", "--from", "700", "--gentle", "--controls"});
  EXPECT_TRUE(full.Fullscreen);
  EXPECT_TRUE(full.Smooth);
  EXPECT_EQ(full.From, 700u);
  EXPECT_TRUE(full.Gentle);
  EXPECT_FALSE(show.Gentle);
  EXPECT_TRUE(full.Controls);
  EXPECT_FALSE(show.Controls);

  // --size gives a width and a height from one "WxH" word. --view and --to are accepted only with
  // --render.
  const LongOptions render = Parse({"--render", "out.mkv", "--from", "space", "--to", "16300", "--view",
                                    "--size", "1920x1080"});
  EXPECT_EQ(render.Mode, RunMode::Render);
  EXPECT_EQ(render.RenderFile, "out.mkv");
  EXPECT_EQ(render.From, 16234u);
  EXPECT_EQ(render.To, 16300u);
  EXPECT_TRUE(render.ViewOnly);
  EXPECT_EQ(render.Width, 1920);
  EXPECT_EQ(render.Height, 1080);

  // Without --from or --to, a render starts at tick 0 and ends at 19304 + 120. Width stays 0,
  // meaning no size was given.
  const LongOptions whole = Parse({"--render", "show.mp4"});
  EXPECT_EQ(whole.From, 0u);
  EXPECT_EQ(whole.To, 19304u + 120u);
  EXPECT_EQ(whole.Width, 0);

  EXPECT_EQ(Parse({"--bench", "--repeat", "3"}).Repeat, 3);
  EXPECT_EQ(Parse({"--version"}).Mode, RunMode::Version);
  // The help answers whatever else is given.
  EXPECT_EQ(Parse({"--scale", "2", "--help", "--view"}).Mode, RunMode::Help);
}

// Each section name maps to its first tick, and title starts at 0.
TEST(LongOptions, SectionsStartAtTheirTicks) {
  const std::pair<const char*, std::uint32_t> starts[] = {
      {"title", 0},     {"landscape", 635}, {"showtitle", 5780}, {"twirl", 5994},
      {"warp", 7284},   {"tunnel", 9934},   {"water", 12634},    {"space", 16234},
  };
  for (const auto& [name, tick] : starts) EXPECT_EQ(shell::SectionStartTick(name), tick) << name;
  // Any case, like the switches; nothing more or less than the name.
  for (const char* name : {"WATER", "Water", "wAtEr"}) EXPECT_EQ(shell::SectionStartTick(name), 12634u) << name;
  EXPECT_EQ(Parse({"--from", "SPACE"}).From, 16234u);
  // Only an exact name match counts, in any letter case. An empty word, a prefix, a longer word, a
  // trailing space and a name with other bytes all fail.
  for (const char* name : {"", "wate", "waters", "water ", "w\xC3\x84ter"})
    EXPECT_FALSE(shell::SectionStartTick(name)) << name;
}

// Refused inputs include these. A missing, zero, out-of-range or non-numeric --scale. An unknown
// section or a number that is too large or overflows. An empty or missing render file. A bad size.
// --to before --from. Render-only options without --render. Options that do not belong with
// --render or --bench. Misspelt switches, a bare "--", "--shot", an empty value after "=", and a
// value after "=" on a switch.
TEST(LongOptions, RefusesWhatCannotBeMeant) {
  const std::vector<std::vector<std::string>> wrong = {
      {"--scale"},
      {"--scale", "0"},
      {"--scale", "9"},
      {"--scale", "2x"},
      {"--scale", "-1"},
      {"--from", "moon"},
      {"--from", "1000001"},
      {"--from", "99999999999999999999"},
      {"--render"},
      {"--render", ""},
      {"--render", "a.mkv", "--size", "1920"},
      {"--render", "a.mkv", "--size", "1x1"},
      {"--render", "a.mkv", "--size", "7682x2"},
      {"--render", "a.mkv", "--from", "200", "--to", "100"},
      {"--render", "a.mkv", "--bench"},
      {"--render", "a.mkv", "--scale", "2"},
      {"--to", "100"},
      {"--view"},
      {"--size", "64x64"},
      {"--repeat", "2"},
      {"--bench", "--repeat", "0"},
      {"--bench", "--from", "water"},
      {"--render", "a.mkv", "--gentle"},
      {"--bench", "--gentle"},
      {"--render", "a.mkv", "--controls"},
      {"--bench", "--controls"},
      {"--fullscreen", "--scale", "2"},
      {"--smooth"},
      {"--fulscreen"},
      {"--"},
      {"x", "--shot", "dir", "1"},
      {"--from", "19305"},
      {"--scale="},
      {"--scale=0"},
      {"--fullscreen=yes"},
      {"--render="},
      {"--fulscreen=1"},
  };
  // Each case parses into fresh options, so no earlier case's state carries over. The words are
  // joined only for the failure message.
  for (const std::vector<std::string>& arguments : wrong) {
    LongOptions options;
    std::string joined;
    for (const std::string& a : arguments) joined += a + " ";
    EXPECT_NE(ParseLongOptions(arguments, options), "") << joined;
  }
}

// "--name=value" reads as "--name value" for every option that takes a value;
// the same words come back for the same mistakes.
TEST(LongOptions, ReadsNameEqualsValue) {
  // A non-option word after "=" forms still goes to Others.
  const LongOptions show = Parse({"--scale=2", "--from=water", "nosound"});
  EXPECT_EQ(show.Scale, 2);
  EXPECT_EQ(show.From, 12634u);
  EXPECT_EQ(show.Others, (std::vector<std::string>{"nosound"}));

  // Only the first "=" splits the word, so a file name may contain "=" itself.
  const LongOptions render = Parse({"--render=a=b.mkv", "--from=100", "--to=200", "--size=320x240"});
  EXPECT_EQ(render.RenderFile, "a=b.mkv");
  EXPECT_EQ(render.From, 100u);
  EXPECT_EQ(render.To, 200u);
  EXPECT_EQ(render.Width, 320);
  EXPECT_EQ(Parse({"--bench", "--repeat=4"}).Repeat, 4);

  LongOptions options;
  // Both spellings must produce identical error text, not just some error. A switch given a value
  // gets its own message.
  EXPECT_EQ(ParseLongOptions({"--scale=9"}, options), ParseLongOptions({"--scale", "9"}, options));
  EXPECT_EQ(ParseLongOptions({"--gentle=1"}, options), "--gentle takes no value");
}

// The show's last tick is its end, 19304, its first frozen frame; past it
// "--from" is a usage error that names the range, in the show and in a capture.
TEST(LongOptions, FromStaysInsideTheShow) {
  // 19304 is the last accepted start, in the show and in a render.
  EXPECT_EQ(Parse({"--from", "19304"}).From, 19304u);
  EXPECT_EQ(Parse({"--render", "a.mkv", "--from", "19304", "--to", "19400"}).From, 19304u);
  const std::string words =
      "--from needs a tick from 0 to 19304 or a section: title, landscape, showtitle, twirl, warp, tunnel, water, "
      "space";
  // Every start past 19304 gets the same message, which names the tick range and all eight
  // sections. This holds in both forms and in render mode.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--from", "19305"}, {"--from", "999999"}, {"--from=999999"}, {"--render", "a.mkv", "--from", "20000"}}) {
    LongOptions options;
    EXPECT_EQ(ParseLongOptions(arguments, options), words) << arguments[1];
  }
}

}  // namespace
