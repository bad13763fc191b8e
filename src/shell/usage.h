#pragma once
// The show's usage table ("--help" and the manual page) and its version.
#include <string>

#include "shell/help_table.h"

namespace shell {

extern const HelpTable ShowHelp;

// "--help"'s text, made once from ShowHelp.
const std::string& Usage();
// "--version"'s line: "Quorvane 1.1.0".
std::string VersionText();

}  // namespace shell
