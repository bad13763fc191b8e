/*
 * Runs the work in a second start of the same program. The first process makes an inheritable
 * pipe, puts its write handle's number in an environment variable, and starts itself again with
 * the same command line. The copy reaches RunInCopy, finds the variable, runs the work, writes the
 * bytes and exits. The parent reads until the pipe closes and takes the copy's exit code as
 * success or failure.
 */
#include "platform/run_copy.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

namespace platform {

namespace {

// The copy finds the pipe it writes its result into under this name in its
// environment, as the handle's number; the handle itself is inherited.
constexpr const wchar_t* CopyVariable = L"QUORVANE_RUN_COPY_PIPE";

HANDLE CopyPipe() {
  wchar_t text[32];
  const DWORD length = GetEnvironmentVariableW(CopyVariable, text, 32);
  // Zero means unset, and 32 or more would not fit the buffer; both count as no pipe.
  if (length == 0 || length >= 32) return nullptr;
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(text, nullptr, 10)));
}

bool WriteAll(HANDLE pipe, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    DWORD written = 0;
    if (!WriteFile(pipe, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

std::string ErrorText(const char* what) { return std::string(what) + ": Windows error " + std::to_string(GetLastError()); }

}  // namespace

bool IsCopy() { return CopyPipe() != nullptr; }

std::string RunInCopy(const std::function<std::vector<std::uint8_t>()>& work, std::vector<std::uint8_t>& result) {
  result.clear();
  // In the copy this never returns: ExitProcess ends it with 0 only when every byte was written.
  if (HANDLE pipe = CopyPipe(); pipe != nullptr) ExitProcess(WriteAll(pipe, work()) ? 0 : 1);

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return ErrorText("cannot make a pipe");
  // Only the write end is inherited; the copy needs no read end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::wstring program(32768, L'\0');
  program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
  std::wstring commandLine = GetCommandLineW();  // CreateProcessW may write into it
  SetEnvironmentVariableW(CopyVariable, std::to_wstring(reinterpret_cast<std::uintptr_t>(writeEnd)).c_str());
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION copy{};
  const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &start, &copy);
  const std::string startFailure = started ? std::string() : ErrorText("cannot start a run");
  // Cleared right after the start, so this process itself is never taken for a copy.
  SetEnvironmentVariableW(CopyVariable, nullptr);
  // With the parent's write handle closed, ReadFile fails once the copy's handle closes at its
  // exit, which ends the loop.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return startFailure;
  }
  std::uint8_t block[65536];
  DWORD got = 0;
  while (ReadFile(readEnd, block, sizeof block, &got, nullptr) && got > 0) result.insert(result.end(), block, block + got);
  CloseHandle(readEnd);
  WaitForSingleObject(copy.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(copy.hProcess, &code);
  CloseHandle(copy.hProcess);
  CloseHandle(copy.hThread);
  return code == 0 ? std::string() : "a run of the show failed";
}

}  // namespace platform
