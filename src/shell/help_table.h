#pragma once
// A program's usage as a table: the one source of both its "--help" text and
// its manual page, so the two never drift apart.
#include <span>
#include <string>

namespace shell {

struct HelpOption {
  const char* Names;  // as typed: "--scale N", "nosound"
  const char* Text;   // one paragraph, wrapped when printed
};

struct HelpGroup {
  const char* Heading;  // empty for a group without one
  std::span<const HelpOption> Options;
};

// A section of the manual page only ("FILES", "EXIT STATUS", ...): "--help"
// stays short.
struct ManSection {
  const char* Title;
  const char* Text;  // paragraphs separated by an empty line
};

struct HelpTable {
  const char* Program;
  const char* Summary;  // the manual's one line after the name
  std::span<const char* const> Synopsis;  // each a line of arguments after the program's name
  const char* Description;  // the manual's description, paragraphs separated by an empty line
  std::span<const HelpGroup> Groups;
  int TextColumn;     // where "--help" starts the options' texts
  const char* Notes;  // "--help"'s closing paragraph, also the manual's; may be empty
  std::span<const ManSection> ManSections;
};

// The "--help" text: the synopsis lines, then each group's heading and
// options, the texts wrapped to 79 columns, then the notes.
std::string HelpText(const HelpTable& table);

}  // namespace shell
