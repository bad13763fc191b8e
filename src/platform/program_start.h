#pragma once
// What the program starts with: its arguments, as UTF-8 text on every system.
// On Windows the show is a GUI program (no console window opens when it is
// double-clicked); started from a console, its text goes to that console.
#include <string>
#include <vector>

namespace platform {

// Call first in main: the arguments after the program's name, and on Windows
// the parent's console attached for the streams the parent did not set.
std::vector<std::string> StartProgram(int argc, char** argv);

}  // namespace platform
