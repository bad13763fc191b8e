/*
 * Copies every argument after the program's name; none when argc is zero.
 */
#include "platform/program_start.h"

namespace platform {

std::vector<std::string> StartProgram(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace platform
