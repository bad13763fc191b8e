#pragma once
// Files by name, the way the system opens them. Names are UTF-8 text on every
// system (Windows gets them as its wide names, so a folder named "Démos" or
// "ショー" works there too); files open in binary mode, and no child process
// inherits them.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace platform {

// OpenForReading's code for a device, FIFO or socket (a directory gives EISDIR).
constexpr std::int32_t NotRegularFile = 399;

// Opens an existing regular file for reading and sets `descriptor`; returns 0
// or the error number. Opened without waiting (a FIFO would block the open
// until a writer came); anything but a regular file is closed again and
// refused, as reading a pipe or a device could wait or go on for ever.
std::int32_t OpenForReading(const std::string& path, int& descriptor);

// Creates a file for writing, or empties an existing one; with `fresh` the
// name must not exist yet (an existing file or link is never followed).
// Returns 0 or the error number.
std::int32_t OpenForWriting(const std::string& path, bool fresh, int& descriptor);

void CloseDescriptor(int descriptor);

// A stdio stream on the named file; `mode` as fopen's, always binary.
std::FILE* OpenStream(const std::string& path, const char* mode);

// Removes a file; returns 0 or the error number.
std::int32_t RemoveFile(const std::string& path);

// Renames a file, replacing a file of the new name; returns 0 or the error
// number.
std::int32_t RenameOver(const std::string& from, const std::string& to);

// Between the program's UTF-8 text and the library's paths.
std::filesystem::path PathFromText(const std::string& text);
std::string TextFromPath(const std::filesystem::path& path);

}  // namespace platform
