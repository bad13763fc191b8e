/*
 * Builds qvdata's one HelpTable, the source of both its --help text and its manual page. The
 * synopsis lines, the command descriptions, the single group that holds them and the extra manual
 * sections are constexpr arrays in an unnamed namespace. Help refers to them by name.
 */
#include "usage.h"

#include <array>

namespace qvdata {

namespace {

constexpr std::array<const char*, 5> Synopsis{
    "list ARCHIVE",
    "cat ARCHIVE NAME",
    "png SOURCE NAME OUT.png",
    "objects SOURCE NAME",
    "--help",
};

constexpr std::array<shell::HelpOption, 5> Commands{{
    {"list", "each member: method, flags, compressed and uncompressed size, name"},
    {"cat", "the member's bytes on standard output"},
    {"png", "a .pcx picture (with its palette) or a .vrk picture as OUT.png"},
    {"objects", "object count and, per object, vertices, faces, texture coordinates and bounding box of a .v3d file"},
    {"--help", "the usage on standard output"},
}};

// The one group has an empty heading, so every command appears in a single untitled list.
constexpr std::array<shell::HelpGroup, 1> Groups{{{"", Commands}}};

// Extra manual-page sections as heading and text pairs. The exit statuses written here describe
// the tool to its callers.
constexpr std::array<shell::ManSection, 2> ManSections{{
    {"EXIT STATUS", "0 when done, 1 when the archive, the member or the output file failed (the message names it "
                    "and the cause), 2 for a usage error."},
    {"SEE ALSO", "quorvane(6)"},
}};

}  // namespace

const shell::HelpTable Help{
    "qvdata",
    "look inside Quorvane's data archive",
    Synopsis,
    "qvdata lists, extracts and shows the members of qvane.dat, the archive of Quorvane's pictures and 3D objects, "
    "through the same asset layer and loaders the show uses. It writes nothing but the PNG file it is asked for.",
    Groups,
    11,
    "SOURCE is an archive, or - for a file on disk. Names match without case and with / or \\ alike. As in the "
    "show, a file on disk of the same name takes precedence over an archive member.",
    ManSections,
};

}  // namespace qvdata
