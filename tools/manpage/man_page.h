#pragma once
// A program's manual page in roff (the man macros), made from the same usage
// table as its "--help" text.
#include <string>

#include "shell/help_table.h"

namespace manpage {

struct PageHeader {
  int Section;           // 1 for commands, 6 for games
  const char* Manual;    // "User Commands", "Games"
  std::string Source;    // "Quorvane 1.1.0"
  std::string Date;      // "2026-12-13"
};

std::string ManPage(const shell::HelpTable& table, const PageHeader& header);

}  // namespace manpage
