/*
 * Checks how a help table becomes usage text. Synopsis lines each get a "usage: prog" prefix. Each
 * group prints its heading, if it has one, and then its options. Option texts start at a fixed
 * column and wrap with the same indent. The program's own usage text must fit 79 columns below its
 * synopsis.
 */
#include "shell/help_table.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "shell/usage.h"

namespace {

using shell::HelpGroup;
using shell::HelpOption;
using shell::HelpTable;

// The second group has an empty heading, so it prints with no heading line. It reuses the first
// option through a span.
TEST(HelpText, LaysOutSynopsisGroupsAndWrappedTexts) {
  static constexpr std::array<const char*, 2> synopsis{"--one", "--two N"};
  static constexpr std::array<HelpOption, 2> options{{
      {"--one", "a text long enough to be wrapped at the seventy-ninth column, with its continuation lines "
                "indented to the column of the texts"},
      {"--a-long-name VALUE", "starts on a line of its own"},
  }};
  static constexpr std::array<HelpGroup, 2> groups{{{"Heading", options}, {"", std::span(options).first(1)}}};
  // The column is 12: two spaces and "--one" padded to it. "--a-long-name VALUE" runs past that
  // column, so its text starts on the next line at the column.
  const HelpTable table{"prog", "", synopsis, "", groups, 12, "Notes wrap too.", {}};
  EXPECT_EQ(shell::HelpText(table),
            "usage: prog --one\n"
            "       prog --two N\n"
            "\n"
            "Heading:\n"
            "  --one     a text long enough to be wrapped at the seventy-ninth column, with\n"
            "            its continuation lines indented to the column of the texts\n"
            "  --a-long-name VALUE\n"
            "            starts on a line of its own\n"
            "\n"
            "  --one     a text long enough to be wrapped at the seventy-ninth column, with\n"
            "            its continuation lines indented to the column of the texts\n"
            "\n"
            "Notes wrap too.\n");
}

// The synopsis lines stay whole; every option's text fits a terminal.
TEST(HelpText, ShowOptionsFitATerminal) {
  // Starting at the first blank line skips the synopsis lines, which may run longer than 79
  // columns.
  std::istringstream lines(shell::Usage().substr(shell::Usage().find("\n\n")));
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 79u) << line;
  // An rfind from position 0 tests only for the prefix.
  EXPECT_EQ(shell::Usage().rfind("usage: quorvane ", 0), 0u);
}

}  // namespace
