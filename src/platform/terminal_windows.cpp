#include "platform/terminal.h"

#include <windows.h>

namespace platform {

// A console answers GetConsoleMode; a file or a pipe does not.
bool ErrorsGoToTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace platform
