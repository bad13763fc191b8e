#include "platform/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "platform/system_files.h"

namespace platform {

namespace {

// Widens a 5- or 6-bit channel to 8 bits by repeating its top bits, so 31 and
// 63 become 255 and 0 stays 0.
std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// libpng writes into memory: the only failures it can meet are its own, and
// their words are kept instead of printed.
struct Encoding {
  std::vector<std::uint8_t> Bytes;
  std::string Failure;
};

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* encoding = static_cast<Encoding*>(png_get_io_ptr(png));
  encoding->Bytes.insert(encoding->Bytes.end(), data, data + length);
}

void NoFlush(png_structp) {}

[[noreturn]] void Refuse(png_structp png, png_const_charp message) {
  static_cast<Encoding*>(png_get_error_ptr(png))->Failure = message;
  png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

// The encoded picture, or a failure in Encoding's words. The rows are given
// as RGB (3 bytes) or RGBA (4 bytes) pixels by the row function.
template <typename RowFunction>
Encoding Encode(std::int32_t width, std::int32_t height, int colourType, int channels, RowFunction fillRow) {
  Encoding encoding;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, Refuse, Ignore);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    encoding.Failure = "out of memory";
    return encoding;
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * channels);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    encoding.Bytes.clear();
    return encoding;
  }
  png_set_write_fn(png, &encoding, Append, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::int32_t y = 0; y < height; ++y) {
    fillRow(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return encoding;
}

// The file appears whole or not at all: the bytes go to a hidden name beside
// it, which is renamed to the file's name once they are all on disk, and
// removed when anything fails (a full disk, a quota), so that no truncated
// picture is left where a finished one is expected.
std::string WriteWhole(const std::string& path, const Encoding& encoding) {
  if (!encoding.Failure.empty()) return path + ": " + encoding.Failure;
  const std::filesystem::path target = PathFromText(path);
  const std::string part =
      TextFromPath(target.parent_path() / PathFromText("." + TextFromPath(target.filename()) + ".part"));
  // One left behind by a run that was killed is ours to replace; the new one
  // is made exclusively, never through an existing name or link.
  RemoveFile(part);
  File file;
  file.RecordSize = 1;
  std::int32_t code = OpenForWriting(part, true, file.Descriptor);
  if (code != 0) return path + ": " + std::strerror(code);
  code = FileWrite(file, encoding.Bytes.data(), static_cast<std::int32_t>(encoding.Bytes.size()));
  const std::int32_t closed = FileClose(file);
  if (code == 0) code = closed;
  if (code == 0) code = RenameOver(part, path);
  if (code != 0) {
    RemoveFile(part);
    return path + ": " + std::strerror(code);
  }
  return {};
}

}  // namespace

std::string WritePngRgb565(const std::string& path, const Rgb565* pixels, std::int32_t width,
                           std::int32_t height, std::int32_t stride) {
  if (width <= 0 || height <= 0) return path + ": empty picture";
  const Encoding encoding = Encode(width, height, PNG_COLOR_TYPE_RGB, 3, [&](std::int32_t y, std::uint8_t* row) {
    const Rgb565* line = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (std::int32_t x = 0; x < width; ++x) {
      const unsigned p = line[x];
      row[x * 3 + 0] = Expand5(p >> 11);
      row[x * 3 + 1] = Expand6((p >> 5) & 63);
      row[x * 3 + 2] = Expand5(p & 31);
    }
  });
  return WriteWhole(path, encoding);
}

std::string WritePngRgba(const std::string& path, const std::uint8_t* pixels, std::int32_t width,
                         std::int32_t height) {
  if (width <= 0 || height <= 0) return path + ": empty picture";
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  const Encoding encoding = Encode(width, height, PNG_COLOR_TYPE_RGBA, 4, [&](std::int32_t y, std::uint8_t* row) {
    std::memcpy(row, pixels + static_cast<std::size_t>(y) * rowBytes, rowBytes);
  });
  return WriteWhole(path, encoding);
}

}  // namespace platform
