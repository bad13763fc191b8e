/*
 * Implements the same file calls on Windows: each UTF-8 name goes through WideText to the wide C
 * runtime and Win32 calls, descriptors open binary and not inheritable, and failures come back as
 * errno numbers.
 */
#include "platform/system_files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/wide_text.h"

namespace platform {

// A directory is told apart before opening (the C library would give
// EACCES); the open handle's type then tells a disk file from a device
// ("NUL", "CON", "COM1") or a pipe.
std::int32_t OpenForReading(const std::string& path, int& descriptor) {
  // Set first so every early return, the directory one included, leaves -1.
  descriptor = -1;
  const std::wstring name = WideText(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  // A failed attribute query falls through to _wopen, which then reports the real error, such as a
  // missing name.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
  descriptor = ::_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (descriptor < 0) return errno;
  // _get_osfhandle gives the Win32 handle behind the C descriptor; only FILE_TYPE_DISK passes.
  if (GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor))) != FILE_TYPE_DISK) {
    ::_close(descriptor);
    descriptor = -1;
    return NotRegularFile;
  }
  return 0;
}

std::int32_t OpenForWriting(const std::string& path, bool fresh, int& descriptor) {
  const int how = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (fresh ? _O_EXCL : _O_TRUNC);
  descriptor = ::_wopen(WideText(path).c_str(), how, _S_IREAD | _S_IWRITE);
  return descriptor < 0 ? errno : 0;
}

void CloseDescriptor(int descriptor) { ::_close(descriptor); }

std::FILE* OpenStream(const std::string& path, const char* mode) {
  std::string binary(mode);
  // "w" becomes "wb", while "rb" stays as it is.
  if (binary.find('b') == std::string::npos) binary += 'b';
  return ::_wfopen(WideText(path).c_str(), WideText(binary).c_str());
}

std::int32_t RemoveFile(const std::string& path) { return ::_wunlink(WideText(path).c_str()) == 0 ? 0 : errno; }

std::int32_t RenameOver(const std::string& from, const std::string& to) {
  if (MoveFileExW(WideText(from).c_str(), WideText(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
  // MoveFileExW reports through GetLastError, not errno: access denied maps to EACCES, any other
  // failure to EIO.
  return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
}

std::filesystem::path PathFromText(const std::string& text) { return std::filesystem::path(WideText(text)); }

std::string TextFromPath(const std::filesystem::path& path) {
  // u8string gives char8_t text; copying it byte for byte yields the program's UTF-8 string.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace platform
