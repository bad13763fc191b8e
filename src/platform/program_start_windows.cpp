#include "platform/program_start.h"

#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/wide_text.h"

namespace platform {

namespace {

// A stream of a GUI program that its parent gave no handle to (started from a
// console without a redirection, or from the desktop).
bool Unconnected(std::FILE* stream) {
  const int number = ::_fileno(stream);
  return number < 0 || ::_get_osfhandle(number) < 0;
}

// Joins the console of the program that started us, so that Ctrl+C there
// reaches us (also when our output goes to files), and prints there whatever
// has no other place to go.
void AttachParentConsole() {
  const bool output = Unconnected(stdout);
  const bool errors = Unconnected(stderr);
  // Double-clicked there is no parent console, and nothing to print to.
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (output) std::freopen("CONOUT$", "w", stdout);
  if (errors) {
    std::freopen("CONOUT$", "w", stderr);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
  }
}

}  // namespace

// The C library's argv is in the ANSI code page, which cannot hold every
// name; the wide command line can.
std::vector<std::string> StartProgram(int, char**) {
  AttachParentConsole();
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8Text(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace platform
