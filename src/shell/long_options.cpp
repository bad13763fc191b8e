/*
 * Turns the program's arguments into LongOptions. Each argument starting with "--" is checked and
 * applied as it comes, and every other argument is kept, in order, in Others for the switch
 * reader. A value follows "=" in the same argument or is the next argument, and numbers pass
 * through ReadNumber's digit-only, range-checked reading. Only after the loop are the options
 * checked against the chosen mode, so an option may come before or after the mode it belongs to.
 */
#include "shell/long_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "shell/shot_driver.h"

namespace shell {

namespace {

// The sections' first ticks come from the chain itself; the landscape's fade
// and the white fade are parts of their neighbours, not places to start.
using show::SectionFirstTicks;
// Indexes 1 and 4 of SectionFirstTicks have no name here, so no name starts the show there.
constexpr std::array<std::pair<const char*, std::uint32_t>, 8> SectionStarts{{
    {"title", SectionFirstTicks[0]},
    {"landscape", SectionFirstTicks[2]},
    {"showtitle", SectionFirstTicks[3]},
    {"twirl", SectionFirstTicks[5]},
    {"warp", SectionFirstTicks[6]},
    {"tunnel", SectionFirstTicks[7]},
    {"water", SectionFirstTicks[8]},
    {"space", SectionFirstTicks[9]},
}};
// Pins two entries, landscape at 635 and space at 16234: a change in the chain's ticks stops the
// build here.
static_assert(SectionStarts[1].second == 635 && SectionStarts[7].second == 16234);

// A plain decimal number from low to high, digits only.
bool ReadNumber(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& value) {
  // At most 10 digits keep the value below 10^10, far inside int64, so from_chars cannot overflow;
  // signs, spaces and empty text fail here.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // The digit check above means this reads every character, so its result needs no check.
  std::from_chars(text.data(), text.data() + text.size(), value);
  // Both bounds are included: with 2 and 7680, "2" passes while "1" and "7681" fail.
  return value >= low && value <= high;
}

bool ReadTick(const std::string& text, std::uint32_t& tick) {
  std::int64_t value = 0;
  // The range 0 to MaxOptionTick fits uint32, so the cast keeps the value.
  if (!ReadNumber(text, 0, MaxOptionTick, value)) return false;
  tick = static_cast<std::uint32_t>(value);
  return true;
}

bool ReadSize(const std::string& text, std::int32_t& width, std::int32_t& height) {
  // Splits at the first lower-case 'x': "640x480" gives 640 and 480, while "640x480x2" leaves
  // "480x2" as the height, which fails the digit check.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  std::int64_t w = 0;
  std::int64_t h = 0;
  if (!ReadNumber(text.substr(0, x), 2, MaxVideoSide, w) || !ReadNumber(text.substr(x + 1), 2, MaxVideoSide, h))
    return false;
  width = static_cast<std::int32_t>(w);
  height = static_cast<std::int32_t>(h);
  return true;
}

}  // namespace

std::optional<std::uint32_t> SectionStartTick(const std::string& name) {
  // Letters compare without case, like the original switches: only A to Z
  // fold, so the locale plays no part.
  const auto same = [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; };
  for (const auto& [section, tick] : SectionStarts) {
    // The four-iterator std::equal also compares lengths, so "tun" matches no name; only the
    // argument's letters fold, as the table's names are lower case.
    if (std::equal(name.begin(), name.end(), section, section + std::strlen(section), same)) return tick;
  }
  return std::nullopt;
}

std::string ParseLongOptions(const std::vector<std::string>& arguments, LongOptions& options) {
  // Starts from the defaults, so an object used before keeps nothing of its earlier values.
  options = LongOptions{};
  // These record that an option appeared at all, which a default value such as From 0 cannot tell.
  bool modeGiven = false;
  bool fromGiven = false;
  bool toGiven = false;
  bool sizeGiven = false;
  bool repeatGiven = false;
  bool scaleGiven = false;
  bool smoothGiven = false;
  bool viewGiven = false;
  // Any second mode option fails, even the same one twice, as in "--bench --bench".
  const auto setMode = [&](RunMode mode, const std::string& name) -> std::string {
    if (modeGiven) return name + " cannot be combined with another of --render, --bench, --help, --version";
    modeGiven = true;
    options.Mode = mode;
    return {};
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // A lone "--" does not go to Others: it falls through to "unknown option --".
    if (arguments[i].rfind("--", 0) != 0) {
      options.Others.push_back(arguments[i]);
      continue;
    }
    // "--name=value" says the same as "--name value", as GNU programs have it.
    const std::size_t equals = arguments[i].find('=');
    const bool inlineValue = equals != std::string::npos;
    const std::string argument = arguments[i].substr(0, equals);
    // Without "=" the next argument is read as the value even when it is another option; only the
    // options that take a value consume it, through takeValue, so "--render --bench" names the
    // file "--bench".
    const bool hasValue = inlineValue || i + 1 < arguments.size();
    const std::string value = inlineValue ? arguments[i].substr(equals + 1)
                              : hasValue  ? arguments[i + 1]
                                          : std::string();
    // The argument after an option that takes a value is that value.
    const auto takeValue = [&] {
      if (!inlineValue) ++i;
    };
    const auto isFlag = [&](const char* name) { return argument == name; };
    if (inlineValue && (isFlag("--help") || isFlag("--version") || isFlag("--bench") || isFlag("--fullscreen") ||
                        isFlag("--smooth") || isFlag("--gentle") || isFlag("--view")))
      return argument + " takes no value";
    std::string error;
    if (argument == "--help") {
      error = setMode(RunMode::Help, argument);
    } else if (argument == "--version") {
      error = setMode(RunMode::Version, argument);
    } else if (argument == "--bench") {
      error = setMode(RunMode::Bench, argument);
    } else if (argument == "--render") {
      // The file name is checked before the mode, so "--render" as the last argument reports the
      // missing name.
      if (!hasValue || value.empty()) return "--render needs a file name";
      error = setMode(RunMode::Render, argument);
      options.RenderFile = value;
      takeValue();
    } else if (argument == "--fullscreen") {
      options.Fullscreen = true;
    } else if (argument == "--smooth") {
      smoothGiven = true;
      options.Smooth = true;
    } else if (argument == "--gentle") {
      options.Gentle = true;
    } else if (argument == "--controls") {
      options.Controls = true;
    } else if (argument == "--view") {
      viewGiven = true;
      options.ViewOnly = true;
    } else if (argument == "--scale") {
      std::int64_t scale = 0;
      if (!hasValue || !ReadNumber(value, 1, MaxScale, scale))
        return "--scale needs a whole number from 1 to " + std::to_string(MaxScale);
      options.Scale = static_cast<std::int32_t>(scale);
      scaleGiven = true;
      takeValue();
    } else if (argument == "--repeat") {
      std::int64_t repeat = 0;
      if (!hasValue || !ReadNumber(value, 1, 100, repeat)) return "--repeat needs a whole number from 1 to 100";
      options.Repeat = static_cast<std::int32_t>(repeat);
      repeatGiven = true;
      takeValue();
    } else if (argument == "--from") {
      // The show's ticks run from 0 to its end, the first frozen frame; a
      // later start would show nothing of it.
      std::int64_t tick = 0;
      // A section name is tried before a number.
      if (const std::optional<std::uint32_t> start = SectionStartTick(value); hasValue && start) {
        options.From = *start;
      } else if (hasValue && ReadNumber(value, 0, ShowEndTick, tick)) {
        options.From = static_cast<std::uint32_t>(tick);
      } else {
        return "--from needs a tick from 0 to " + std::to_string(ShowEndTick) +
               " or a section: title, landscape, showtitle, twirl, warp, tunnel, water, space";
      }
      fromGiven = true;
      takeValue();
    } else if (argument == "--to") {
      // Writes straight into options.To, which ReadTick leaves untouched when the text fails.
      if (!hasValue || !ReadTick(value, options.To))
        return "--to needs a tick from 0 to " + std::to_string(MaxOptionTick);
      toGiven = true;
      takeValue();
    } else if (argument == "--size") {
      if (!hasValue || !ReadSize(value, options.Width, options.Height))
        return "--size needs WIDTHxHEIGHT, each from 2 to " + std::to_string(MaxVideoSide);
      sizeGiven = true;
      takeValue();
    } else if (argument == "--shot") {
      // main removes "--shot" only when it is the first argument; anywhere else it ends here.
      return "--shot must be the first argument";
    } else {
      return "unknown option " + argument;
    }
    if (!error.empty()) return error;
  }
  // "--help" and "--version" answer whatever else is given.
  if (options.Mode == RunMode::Help || options.Mode == RunMode::Version) return {};
  const bool render = options.Mode == RunMode::Render;
  const bool show = options.Mode == RunMode::Show;
  // The rules are checked in this order and the first that fails is the one reported.
  if ((toGiven || sizeGiven || viewGiven) && !render) return "--to, --size and --view belong to --render";
  if (repeatGiven && options.Mode != RunMode::Bench) return "--repeat belongs to --bench";
  if (fromGiven && !render && !show) return "--from belongs to the show or --render";
  if ((options.Fullscreen || scaleGiven) && !show) return "--fullscreen and --scale belong to the show in a window";
  if (options.Gentle && !show) return "--gentle belongs to the show in a window";
  if (options.Controls && !show) return "--controls belongs to the show in a window";
  if (options.Fullscreen && scaleGiven) return "--fullscreen and --scale cannot be combined";
  if (smoothGiven && !options.Fullscreen) return "--smooth belongs to --fullscreen";
  // With the default To of ShowEndTick + 120, From alone always fits; "--from space --to 100"
  // fails, as 16234 > 100.
  if (render && options.From > options.To) return "--from is past --to";
  return {};
}

}  // namespace shell
