#pragma once
// Whether the program's messages go to a terminal (a console on Windows),
// where a progress line that rewrites itself makes sense.

namespace platform {

bool ErrorsGoToTerminal();

}  // namespace platform
