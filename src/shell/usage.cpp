/*
 * Fills one help table for the show: the five synopsis forms, five groups of options with their
 * descriptions, a long description and four manual-page sections. The same table feeds both the
 * "--help" text and the manual page. Usage renders the table once and keeps the text. VersionText
 * builds its line from the Version constant each time it is called.
 */
#include "shell/usage.h"

#include <array>

#include "shell/version.h"

namespace shell {

namespace {

// One entry per way of running the program: the show in a window, a capture, a benchmark,
// screenshots, and help or version.
constexpr std::array<const char*, 5> Synopsis{
    "[--fullscreen [--smooth] | --scale N] [--from TICK|SECTION] [--gentle] [--controls] [nosound]",
    "--render FILE [--from TICK|SECTION] [--to TICK] [--view] [--size WxH]",
    "--bench [--repeat N]",
    "--shot DIR TICK [TICK ...]",
    "--help | --version",
};

// The --from range ends at 19304, the value that chain_ticks.h asserts for ShowEndTick, so the two
// must change together. Each array's declared size must equal its number of entries, because any
// extra slot would be value-initialised to an empty option.
constexpr std::array<HelpOption, 6> WindowOptions{{
    {"--fullscreen", "the desktop's full screen, the picture scaled by the largest whole factor that fits, centred "
                     "on black"},
    {"--smooth", "with --fullscreen: scale to the largest 4:3 fit instead"},
    {"--scale N", "a window N times 640 x 480 (N = 1..8), pixels kept square"},
    {"--from TICK|SECTION", "start at tick TICK (60 per second, 0 to 19304, the show's end) or at a section: title, landscape, showtitle, twirl, "
                            "warp, tunnel, water, space; the ticks before it are run headless first"},
    {"--gentle", "draw one frame per tick (about 60 a second) and sleep in between, rather than as many as the "
                 "processor allows"},
    {"--controls", "watch it like a film: Space pauses, Left and Right go 5 s back or on (1 s with Shift), Page Up "
                   "and Page Down to a section's start, Home to the start, comma and period step one tick; Escape or "
                   "Q ends; the window's title shows the time and the tick"},
}};

// The default last tick, 19424, is ShowEndTick 19304 plus 120: two seconds at 60 ticks per second
// of the frozen last frame.
constexpr std::array<HelpOption, 4> RenderOptions{{
    {"--render FILE", ".mp4 (H.264 + AAC) or .mkv (lossless FFV1 + FLAC)"},
    {"--from, --to", "the first and last tick captured (default 0 to 19424: the whole show and two seconds of its "
                     "last frame)"},
    {"--view", "only the 640 x 360 view, without the black bands"},
    {"--size WxH", "scaled to W x H, nearest neighbour"},
}};

constexpr std::array<HelpOption, 2> BenchOptions{{
    {"--bench", "draws the whole show headless and prints each section's frame times against a memcpy of one view"},
    {"--repeat N", "with --bench: the best of N runs"},
}};

constexpr std::array<HelpOption, 3> OtherOptions{{
    {"--shot DIR TICK", "writes DIR/TICK.png, the 640 x 480 client area after the frame that follows tick TICK "
                        "(0 = the first frame)"},
    {"--help", "the usage on standard output"},
    {"--version", "the program's version"},
}};

constexpr std::array<HelpOption, 2> Switches{{
    {"nosound", "no sound at all"},
    {"?, h, help", "a box with the help text; exit code 6"},
}};

// The groups appear in this order, each a title paired with its option array. The sizes in the
// template arguments have to match the arrays they name.
constexpr std::array<HelpGroup, 5> Groups{{
    {"The show in a window", WindowOptions},
    {"A video with sound through ffmpeg, 60 frames per second", RenderOptions},
    {"Measuring", BenchOptions},
    {"Pictures", OtherOptions},
    {"The original switches (any case, with or without a leading / or -)", Switches},
}};

// These are free texts for the manual page. The exit codes and search paths they describe are set
// by the code that runs the show, not here.
constexpr std::array<ManSection, 4> ManSections{{
    {"FILES",
     "The show reads its pictures and objects from the archive qvane.dat and its music from qvane.mod. It looks for "
     "them in the current directory first, where a loose file named like an archive member takes that member's "
     "place, and where the current directory holds no qvane.dat, in ../share/quorvane beside its own executable "
     "(/usr/share/quorvane for the installed package)."},
    {"EXIT STATUS",
     "0 after a show that ran (ended by a key, the close box or its own end) and after --help, --version, --bench "
     "and a finished capture; 2 for a usage error of a long option; 6 after the help box or a start-up failure "
     "(no display, no sound, missing or damaged data); 130 or 143 for a capture stopped by SIGINT or SIGTERM."},
    {"EXAMPLES",
     "The show without sound, where the computer has no sound device (or it cannot be opened):\n"
     "  quorvane nosound\n\n"
     "A window twice the size, from the water section on:\n"
     "  quorvane --scale 2 --from water\n\n"
     "The whole screen, the picture filtered to the largest 4:3 fit:\n"
     "  quorvane --fullscreen --smooth\n\n"
     "Three pictures of the show, headless, into the folder pictures:\n"
     "  quorvane --shot pictures 0 600 1200"},
    {"SEE ALSO",
     "qvdata(1), ffmpeg(1), openmpt123(1)"},
}};

}  // namespace

// The fields in order are the program name, the one-line summary, the synopsis, the description,
// the option groups, the number 20, an empty string and the manual sections.
const HelpTable ShowHelp{
    "quorvane",
    "a real-time audiovisual show drawn in software",
    Synopsis,
    "Quorvane is a real-time audiovisual show: ten animated sections, from a flight over a textured 3D landscape "
    "through a twirl, a grid warp, a 3D tunnel and a water scene to a final space scene, play in a fixed order "
    "for 5 min 22 s while a tracker module plays. Every pixel is computed in software on a clock of "
    "60 ticks per second, so the show's timing does not depend on the frame rate.\n\n"
    "Any key or the window's close box ends the show; it also ends by itself after the finale. With --controls "
    "only Escape, Q and the close box end it: the other keys pause, seek and step, and the finale pauses on its "
    "last frame. A box then reports the average frame rate. The music needs a sound device: without one the show "
    "stops at the start with a sound error, and \"quorvane nosound\" (the desktop entry's action \"Play without "
    "sound\") plays it silent. Arguments that begin with -- are the long options below (a value may also follow "
    "its option after =, as in --scale=2); the other arguments are the original switches, and any other word is "
    "ignored.",
    Groups,
    20,
    "",
    ManSections,
};

// The function-local static is built on the first call, and C++ makes that initialisation
// thread-safe. Every later call returns a reference to the same string, so callers may keep the
// reference for the life of the process.
const std::string& Usage() {
  static const std::string text = HelpText(ShowHelp);
  return text;
}

// Returns a new string on each call: "Quorvane ", then Version, then a newline.
std::string VersionText() { return std::string("Quorvane ") + Version + "\n"; }

}  // namespace shell
