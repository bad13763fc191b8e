// A stand-in for a person at the console in the Windows tests: starts a
// program on this console, waits until a file appears, then sends a console
// event (Ctrl+C or Ctrl+Break) to every process on the console, as the keys
// would, and exits with the program's exit code.
// Usage: console_events GO_FILE c|break|cc PROGRAM [ARGUMENT ...]
// ("cc": Ctrl+C twice, a quarter of a second apart.)
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

// The events are for the program: this process lets them pass.
BOOL WINAPI Ignore(DWORD) { return TRUE; }

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count < 4) {
    std::fputs("usage: console_events GO_FILE c|break|cc PROGRAM [ARGUMENT ...]\n", stderr);
    return 2;
  }
  const std::wstring event = arguments[2];
  // The tests' arguments hold no quote: each is quoted as it stands.
  std::wstring commandLine;
  for (int i = 3; i < count; ++i) commandLine += (i > 3 ? L" \"" : L"\"") + std::wstring(arguments[i]) + L"\"";
  // The program writes where this process was told to, and shares a console
  // of its own with it (the tests start this process with no console).
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  if (GetConsoleWindow() == nullptr) AllocConsole();
  SetConsoleCtrlHandler(Ignore, TRUE);
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child)) {
    std::fprintf(stderr, "console_events: cannot start the program: Windows error %lu\n", GetLastError());
    return 2;
  }
  while (GetFileAttributesW(arguments[1]) == INVALID_FILE_ATTRIBUTES) {
    if (WaitForSingleObject(child.hProcess, 100) == WAIT_OBJECT_0) break;
  }
  if (WaitForSingleObject(child.hProcess, 0) != WAIT_OBJECT_0) {
    const DWORD what = event == L"break" ? CTRL_BREAK_EVENT : CTRL_C_EVENT;
    if (!GenerateConsoleCtrlEvent(what, 0))
      std::fprintf(stderr, "console_events: cannot send the event: Windows error %lu\n", GetLastError());
    if (event == L"cc") {
      Sleep(250);
      GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    }
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  return static_cast<int>(code);
}
