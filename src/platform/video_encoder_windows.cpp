#include "platform/video_encoder.h"

#include <windows.h>
#include <io.h>

#include <algorithm>
#include <cstring>

#include "platform/encoder_process.h"
#include "platform/executable_dir.h"
#include "platform/wide_text.h"

namespace platform {

namespace {

// A wait's slice: short enough to notice the encoder's end and our stall
// limits promptly, long enough not to spin. Windows cannot wait for a pipe
// to have room, so a wait is a look at the encoder after each slice.
constexpr DWORD WaitSliceMs = 10;
// The picture pipe holds most of a picture; the sound pipe as much as a Linux
// pipe does by default (22 frames of sound), so an encoder that reads the
// pictures first gets as far as on Linux. Windows' own default is a few kB.
constexpr DWORD VideoPipeBytes = 1 << 20;
constexpr DWORD AudioPipeBytes = 1 << 16;
// What one write offers. Wine's non-blocking pipes take a write whole or not
// at all, so an offer larger than the room left would wait for a nearly
// empty pipe; Windows takes what fits.
constexpr std::size_t WriteChunk = 1 << 16;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }
HANDLE ProcessOf(const EncoderProcess& encoder) { return static_cast<HANDLE>(encoder.System); }

std::string WindowsError(const std::string& what) {
  return what + ": Windows error " + std::to_string(GetLastError());
}

// The program's own folder first (an ffmpeg.exe unzipped beside it), then the
// PATH; never the current folder, where anyone may have put an ffmpeg.exe.
std::wstring FindProgram(const std::string& name) {
  const std::wstring file = WideText(name) + L".exe";
  if (const std::string own = ExecutableDir(); !own.empty()) {
    const std::wstring beside = WideText(own) + L"\\" + file;
    const DWORD attributes = GetFileAttributesW(beside.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return beside;
  }
  std::wstring path(GetEnvironmentVariableW(L"PATH", nullptr, 0), L'\0');
  if (path.empty()) return {};
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
  std::wstring found(32768, L'\0');
  const DWORD length = SearchPathW(path.c_str(), file.c_str(), nullptr, static_cast<DWORD>(found.size()),
                                   found.data(), nullptr);
  if (length == 0 || length >= found.size()) return {};
  found.resize(length);
  return found;
}

// One argument as the C library's parser on the other side reads it back:
// in quotes, a quote escaped by a backslash, and the backslashes before a
// quote (or before the closing one) doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// Our end of a pipe, without waiting: a write takes what fits and a read
// takes what is there.
bool MakeNonBlocking(HANDLE pipe) {
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  return SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr) != 0;
}

// The C library of the child learns of its descriptors beyond 0..2 through
// the start-up information's reserved block: the number of descriptors,
// one flag byte each, then one handle each.
std::vector<BYTE> DescriptorBlock(const std::vector<HANDLE>& handles) {
  constexpr BYTE Open = 0x01;
  constexpr BYTE Pipe = 0x08;
  const int count = static_cast<int>(handles.size());
  std::vector<BYTE> block(sizeof(int) + handles.size() * (1 + sizeof(HANDLE)));
  std::memcpy(block.data(), &count, sizeof count);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    const HANDLE handle = handles[i];
    block[sizeof(int) + i] = handle == INVALID_HANDLE_VALUE ? 0 : Open | Pipe;
    std::memcpy(block.data() + sizeof(int) + handles.size() + i * sizeof(HANDLE), &handle, sizeof handle);
  }
  return block;
}

}  // namespace

const char* const EncoderHint = "a capture needs ffmpeg.exe beside quorvane.exe or on the PATH";

void ReadWords(EncoderProcess& encoder) {
  char buffer[1024];
  while (encoder.Words >= 0) {
    DWORD ready = 0;
    if (!PeekNamedPipe(HandleOf(encoder.Words), nullptr, 0, nullptr, &ready, nullptr)) {
      ClosePipe(encoder.Words);  // its end is closed: it has said all
      return;
    }
    if (ready == 0) return;
    DWORD got = 0;
    if (!ReadFile(HandleOf(encoder.Words), buffer, std::min<DWORD>(ready, sizeof buffer), &got, nullptr) || got == 0)
      return;
    KeepWords(encoder, buffer, got);
  }
}

std::string EndText(int status) {
  if (status == 0) return {};
  return "it ended with exit status " + std::to_string(status);
}

// Its exit code is its status.
bool Reaped(EncoderProcess& encoder) {
  if (encoder.Ended) return true;
  if (WaitForSingleObject(ProcessOf(encoder), 0) != WAIT_OBJECT_0) return false;
  DWORD code = 1;
  GetExitCodeProcess(ProcessOf(encoder), &code);
  encoder.Ended = true;
  encoder.Status = static_cast<int>(code);
  CloseHandle(ProcessOf(encoder));
  encoder.System = nullptr;
  return true;
}

void Kill(EncoderProcess& encoder, const std::string& why) {
  if (encoder.Ended) return;
  TerminateProcess(ProcessOf(encoder), 1);
  encoder.Failure = why;
  WaitForSingleObject(ProcessOf(encoder), INFINITE);
  Reaped(encoder);
}

void ClosePipe(int& fd) {
  if (fd >= 0) ::_close(fd);
  fd = -1;
}

// Windows cannot wait for a pipe to have room: a slice is a wait for the
// encoder's end, cut short when it ends.
std::string WaitSlice(EncoderProcess& encoder, bool, bool) {
  if (!encoder.Ended) WaitForSingleObject(ProcessOf(encoder), WaitSliceMs);
  return {};
}

std::string StartEncoder(const std::vector<std::string>& arguments, int videoFd, int audioFd,
                         EncoderProcess& encoder) {
  encoder = EncoderProcess{};
  if (arguments.empty()) return "no encoder named";
  const std::string& name = arguments[0];
  const std::wstring program = FindProgram(name);
  if (program.empty()) return name + ".exe was not found";

  // Three pipes: the child's ends inheritable, ours not.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE video[2] = {nullptr, nullptr};
  HANDLE audio[2] = {nullptr, nullptr};
  HANDLE words[2] = {nullptr, nullptr};
  HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                               nullptr);
  const auto closeAll = [&] {
    for (HANDLE handle : {video[0], video[1], audio[0], audio[1], words[0], words[1], nothing})
      if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  };
  if (!CreatePipe(&video[0], &video[1], &inherited, VideoPipeBytes) ||
      !CreatePipe(&audio[0], &audio[1], &inherited, AudioPipeBytes) ||
      !CreatePipe(&words[0], &words[1], &inherited, 0) || nothing == INVALID_HANDLE_VALUE) {
    const std::string failure = WindowsError("cannot make a pipe for " + name);
    closeAll();
    return failure;
  }
  for (HANDLE ours : {video[1], audio[1], words[0]}) SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
  if (!MakeNonBlocking(video[1]) || !MakeNonBlocking(audio[1])) {
    const std::string failure = WindowsError("cannot make the pipes to " + name + " non-blocking");
    closeAll();
    return failure;
  }

  std::vector<HANDLE> descriptors(static_cast<std::size_t>(std::max(videoFd, audioFd)) + 1, INVALID_HANDLE_VALUE);
  descriptors[0] = nothing;
  descriptors[2] = words[1];
  descriptors[static_cast<std::size_t>(videoFd)] = video[0];
  descriptors[static_cast<std::size_t>(audioFd)] = audio[0];
  std::vector<BYTE> block = DescriptorBlock(descriptors);

  std::wstring commandLine;
  for (const std::string& argument : arguments) commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(WideText(argument));
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nothing;
  start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = words[1];
  start.cbReserved2 = static_cast<WORD>(block.size());
  start.lpReserved2 = block.data();
  PROCESS_INFORMATION child{};
  // No console of its own and none of ours: Ctrl+C at the console reaches
  // only us, and we end its input in order.
  const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &start, &child);
  const std::string startFailure = started ? std::string() : WindowsError("cannot start " + name);
  for (HANDLE theirs : {video[0], audio[0], words[1], nothing}) CloseHandle(theirs);
  if (!started) {
    for (HANDLE ours : {video[1], audio[1], words[0]}) CloseHandle(ours);
    return startFailure;
  }
  CloseHandle(child.hThread);
  encoder.Id = static_cast<pid_t>(child.dwProcessId);
  encoder.System = child.hProcess;
  encoder.Video = ::_open_osfhandle(reinterpret_cast<intptr_t>(video[1]), 0);
  encoder.Audio = ::_open_osfhandle(reinterpret_cast<intptr_t>(audio[1]), 0);
  encoder.Words = ::_open_osfhandle(reinterpret_cast<intptr_t>(words[0]), 0);
  return {};
}

std::string OfferToEncoder(EncoderProcess& encoder, int fd, const void* bytes, std::size_t count,
                           std::size_t& taken) {
  const auto* at = static_cast<const char*>(bytes);
  while (count > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min(count, WriteChunk));
    if (!WriteFile(HandleOf(fd), at, chunk, &written, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) return "it stopped reading";
      return "cannot write to it: Windows error " + std::to_string(error);
    }
    if (written == 0) return {};  // the pipe is full
    encoder.Stalled = {};
    at += written;
    taken += written;
    count -= written;
  }
  return {};
}

}  // namespace platform
