#include "shell/render_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/frame_buffer.h"

namespace shell {

namespace {

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The same widening as the PNG frames: the top bits repeated below, so 31
// and 63 become 255 and 0 stays 0.
std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Widen6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// BT.709 in limited range, from 8-bit R'G'B': Y' = 16 + 219 (Kr R' + Kg G' +
// Kb B') / 255, Cb = 128 + 112 (B' - Y'') / ((1 - Kb) 255), Cr likewise with
// R' and Kr, where Y'' is the unscaled luma. Coefficients in 16.16 fixed
// point.
constexpr double Kr = 0.2126;
constexpr double Kb = 0.0722;
constexpr double Kg = 1 - Kr - Kb;
constexpr std::int32_t Fixed(double v) { return static_cast<std::int32_t>(v * 65536 + (v < 0 ? -0.5 : 0.5)); }
constexpr std::int32_t YR = Fixed(219.0 / 255 * Kr);
constexpr std::int32_t YG = Fixed(219.0 / 255 * Kg);
constexpr std::int32_t YB = Fixed(219.0 / 255 * Kb);
constexpr std::int32_t CbR = Fixed(-112.0 / 255 * Kr / (1 - Kb));
constexpr std::int32_t CbG = Fixed(-112.0 / 255 * Kg / (1 - Kb));
constexpr std::int32_t CbB = Fixed(112.0 / 255);
constexpr std::int32_t CrR = Fixed(112.0 / 255);
constexpr std::int32_t CrG = Fixed(-112.0 / 255 * Kg / (1 - Kr));
constexpr std::int32_t CrB = Fixed(-112.0 / 255 * Kb / (1 - Kr));

struct Widened {
  std::int32_t R, G, B;
};
Widened Widen(unsigned p) { return {Widen5(p >> 11), Widen6((p >> 5) & 63), Widen5(p & 31)}; }

std::uint8_t Luma(Widened c) {
  return static_cast<std::uint8_t>((YR * c.R + YG * c.G + YB * c.B + (16 << 16) + (1 << 15)) >> 16);
}

// One chroma sample from the sums of four pixels' channels (0..1020): the
// mean's 16.16 value is the sum's at 16.18. Results lie in 16..240, so the
// numerators are positive and fit 32 bits (|coefficient| < 2^15).
std::uint8_t Chroma(std::int32_t cr, std::int32_t cg, std::int32_t cb, Widened sum) {
  return static_cast<std::uint8_t>((cr * sum.R + cg * sum.G + cb * sum.B + (128 << 18) + (1 << 17)) >> 18);
}

void ConvertToBgr0(const Rgb565* clientArea, const PictureScaler& scaler, std::uint8_t* picture) {
  const std::size_t width = scaler.SourceColumn.size();
  const std::size_t rowBytes = width * RenderPixelBytes;
  std::uint8_t* row = picture;
  for (std::size_t y = 0; y < scaler.SourceLine.size(); ++y, row += rowBytes) {
    // Lines that repeat a source line (scaling up) are copies of the row above.
    if (y > 0 && scaler.SourceLine[y] == scaler.SourceLine[y - 1]) {
      std::memcpy(row, row - rowBytes, rowBytes);
      continue;
    }
    const Rgb565* line = clientArea + static_cast<std::ptrdiff_t>(scaler.SourceLine[y]) * frame::FrameWidth;
    std::uint8_t* out = row;
    for (std::size_t x = 0; x < width; ++x, out += RenderPixelBytes) {
      const unsigned p = line[scaler.SourceColumn[x]];
      out[0] = Widen5(p & 31);
      out[1] = Widen6((p >> 5) & 63);
      out[2] = Widen5(p >> 11);
      out[3] = 0;
    }
  }
}

// Two video lines at a time: their luma, and one line of each chroma plane
// from the 2 x 2 blocks (the sides are even: PlanRender sees to that).
void ConvertToYuv420(const Rgb565* clientArea, const PictureScaler& scaler, std::uint8_t* picture) {
  const std::size_t width = scaler.SourceColumn.size();
  const std::size_t height = scaler.SourceLine.size();
  std::uint8_t* luma = picture;
  std::uint8_t* blue = picture + width * height;
  std::uint8_t* red = blue + (width / 2) * (height / 2);
  const std::int32_t* column = scaler.SourceColumn.data();
  for (std::size_t y = 0; y + 1 < height; y += 2) {
    const Rgb565* top = clientArea + static_cast<std::ptrdiff_t>(scaler.SourceLine[y]) * frame::FrameWidth;
    const Rgb565* bottom = clientArea + static_cast<std::ptrdiff_t>(scaler.SourceLine[y + 1]) * frame::FrameWidth;
    std::uint8_t* upper = luma + y * width;
    std::uint8_t* lower = upper + width;
    for (std::size_t x = 0; x + 1 < width; x += 2) {
      const Widened a = Widen(top[column[x]]), b = Widen(top[column[x + 1]]);
      const Widened c = Widen(bottom[column[x]]), d = Widen(bottom[column[x + 1]]);
      upper[x] = Luma(a);
      upper[x + 1] = Luma(b);
      lower[x] = Luma(c);
      lower[x + 1] = Luma(d);
      const Widened sum{a.R + b.R + c.R + d.R, a.G + b.G + c.G + d.G, a.B + b.B + c.B + d.B};
      *blue++ = Chroma(CbR, CbG, CbB, sum);
      *red++ = Chroma(CrR, CrG, CrB, sum);
    }
  }
}

}  // namespace

bool ContainerForFile(const std::string& file, VideoContainer& container) {
  const std::string name = Lowered(file);
  // The extension belongs to the last path component: "dir.mkv/" is no file name.
  if (EndsWith(name, "/.mp4") || EndsWith(name, "/.mkv")) return false;
  if (EndsWith(name, ".mp4")) {
    container = VideoContainer::Mp4;
    return true;
  }
  if (EndsWith(name, ".mkv")) {
    container = VideoContainer::Mkv;
    return true;
  }
  return false;
}

std::string PlanRender(const LongOptions& options, RenderPlan& plan) {
  plan = RenderPlan{};
  if (!ContainerForFile(options.RenderFile, plan.Container))
    return "cannot tell the video format of \"" + options.RenderFile +
           "\": the file name must end in .mp4 (H.264 + AAC) or .mkv (lossless FFV1 + FLAC)";
  plan.First = options.From;
  plan.Last = options.To;
  plan.SourceTop = options.ViewOnly ? frame::LetterboxTop : 0;
  plan.SourceHeight = options.ViewOnly ? frame::ViewLines : frame::FrameHeight;
  plan.Width = options.Width > 0 ? options.Width : frame::FrameWidth;
  plan.Height = options.Height > 0 ? options.Height : plan.SourceHeight;
  if (plan.Container == VideoContainer::Mp4 && (plan.Width % 2 != 0 || plan.Height % 2 != 0))
    return "an .mp4 video needs an even width and height (H.264 in yuv420p), not " + std::to_string(plan.Width) +
           "x" + std::to_string(plan.Height);
  return {};
}

PictureScaler MakePictureScaler(const RenderPlan& plan) {
  PictureScaler scaler;
  scaler.Yuv420 = plan.Container == VideoContainer::Mp4;
  scaler.SourceColumn.resize(static_cast<std::size_t>(plan.Width));
  scaler.SourceLine.resize(static_cast<std::size_t>(plan.Height));
  // Pixel centres: video column x samples the source at (x + 1/2) * 640 / Width,
  // so a whole factor repeats each source pixel exactly that many times.
  for (std::int32_t x = 0; x < plan.Width; ++x) {
    const std::int64_t at = (2 * std::int64_t{x} + 1) * frame::FrameWidth / (2 * std::int64_t{plan.Width});
    scaler.SourceColumn[static_cast<std::size_t>(x)] = static_cast<std::int32_t>(at);
  }
  for (std::int32_t y = 0; y < plan.Height; ++y) {
    const std::int64_t at = (2 * std::int64_t{y} + 1) * plan.SourceHeight / (2 * std::int64_t{plan.Height});
    scaler.SourceLine[static_cast<std::size_t>(y)] = plan.SourceTop + static_cast<std::int32_t>(at);
  }
  return scaler;
}

void ConvertPicture(const Rgb565* clientArea, const PictureScaler& scaler, std::uint8_t* picture) {
  if (scaler.Yuv420)
    ConvertToYuv420(clientArea, scaler, picture);
  else
    ConvertToBgr0(clientArea, scaler, picture);
}

// x264's speed against quality, measured on the landscape's busiest frames
// against "medium" at crf 18: "veryfast" at crf 15.5 takes less than half the
// processor time for the same PSNR against the lossless frames and a file
// about 1.4 times as large; "veryfast" at crf 16 falls short of that PSNR,
// crf 15 makes the file 1.6 times as large.
const char* const X264Preset = "veryfast";
const char* const X264Crf = "15.5";

std::vector<std::string> EncoderArguments(const RenderPlan& plan, int videoFd, int audioFd,
                                          const std::string& output) {
  const std::string size = std::to_string(plan.Width) + "x" + std::to_string(plan.Height);
  // Both inputs are raw with every parameter given: the smallest probe reads
  // one packet of each, which the sound's lead covers (SoundLeadFrames). Once
  // open, each input has a reading thread and a queue of its own, so neither
  // pipe waits for the other.
  std::vector<std::string> arguments{
      "ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error",
      "-f", "rawvideo", "-pix_fmt", plan.Container == VideoContainer::Mkv ? "bgr0" : "yuv420p", "-video_size", size, "-framerate", std::to_string(RenderFrameRate),
      "-probesize", "32", "-thread_queue_size", "64", "-i", "pipe:" + std::to_string(videoFd),
      "-f", "s16le", "-ar", std::to_string(RenderSampleRate), "-ac", std::to_string(RenderChannels),
      "-probesize", "32", "-thread_queue_size", "64", "-i", "pipe:" + std::to_string(audioFd),
      "-map", "0:v:0", "-map", "1:a:0"};
  const std::vector<std::string> codecs =
      plan.Container == VideoContainer::Mkv
          // FFV1 keeps BGR0 as it is: the decoded picture is ours bit for bit.
          ? std::vector<std::string>{"-c:v", "ffv1", "-level", "3", "-g", "1", "-slices", "4", "-slicecrc", "1",
                                     "-pix_fmt", "bgr0", "-c:a", "flac", "-f", "matroska"}
          // The pictures come in BT.709 4:2:0 already (ConvertPicture); the
          // tags say so, so players show the colours we converted with.
          : std::vector<std::string>{"-c:v", "libx264", "-preset", X264Preset, "-crf", X264Crf, "-pix_fmt", "yuv420p",
                                     "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709",
                                     "-color_range", "tv", "-c:a", "aac", "-b:a", "192k",
                                     "-movflags", "+faststart", "-f", "mp4"};
  arguments.insert(arguments.end(), codecs.begin(), codecs.end());
  arguments.push_back("-y");
  arguments.push_back(output);
  return arguments;
}

std::string DurationText(double seconds) {
  const long hundredths = std::lround(std::max(seconds, 0.0) * 100);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
  return text;
}

std::string ProgressText(std::uint32_t done, std::uint32_t total, double seconds) {
  const double percent = total > 0 ? 100.0 * done / total : 100.0;
  const double rate = seconds > 0 ? done / seconds : 0;
  char text[128];
  if (rate > 0) {
    const long left = std::lround((total - done) / rate);
    std::snprintf(text, sizeof text, "%5.1f%%  %u of %u frames  %.0f fps  %ld:%02ld left", percent, done, total, rate,
                  left / 60, left % 60);
  } else {
    std::snprintf(text, sizeof text, "%5.1f%%  %u of %u frames", percent, done, total);
  }
  return text;
}

}  // namespace shell
