/*
 * Standard error counts as a terminal when isatty says so.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace platform {

bool ErrorsGoToTerminal() { return ::isatty(STDERR_FILENO) != 0; }

}  // namespace platform
