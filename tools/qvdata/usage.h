#pragma once
// qvdata's usage table: its "--help" text and its manual page.
#include "shell/help_table.h"

namespace qvdata {

extern const shell::HelpTable Help;

}  // namespace qvdata
