#pragma once
// What a capture ("--render FILE") writes: the container and codecs the
// file's extension asks for, the picture's size and the part of the client
// area it shows, the pictures themselves (scaled nearest-neighbour; RGB565
// widened to 8-bit BGR0 for the lossless video, turned into BT.709 4:2:0 for
// H.264), the encoder's argument vector and the progress text. Plain logic: the process and the sound live in the platform layer.
#include <cstdint>
#include <string>
#include <vector>

#include "frame/rgb565.h"
#include "shell/long_options.h"

namespace shell {

constexpr std::int32_t RenderFrameRate = 60;
constexpr std::int32_t RenderSampleRate = 48000;
constexpr std::int32_t RenderChannels = 2;
// 48000 / 60: each frame carries exactly this many stereo samples.
constexpr std::int32_t SamplesPerFrame = RenderSampleRate / RenderFrameRate;
// How many frames' samples may go to the encoder ahead of the pictures while
// the picture pipe is full. The encoder opens its inputs one after the other
// and reads a first packet of each (1024 samples of the sound, 1.28 frames)
// before it reads on in parallel; an encoder of another make may want more of
// the sound first. 8 frames' samples (25 600 bytes) fit into a pipe's buffer.
constexpr std::uint32_t SoundLeadFrames = 8;
// Bytes of one BGR0 pixel as the lossless encoder reads it.
constexpr std::int32_t RenderPixelBytes = 4;

enum class VideoContainer { Mp4, Mkv };

struct RenderPlan {
  VideoContainer Container = VideoContainer::Mkv;
  std::uint32_t First = 0;  // the frames after ticks First..Last, both included
  std::uint32_t Last = 0;
  std::int32_t SourceTop = 0;     // the first client line shown (60 with --view)
  std::int32_t SourceHeight = 0;  // 480, or 360 with --view
  std::int32_t Width = 0;         // the video's size
  std::int32_t Height = 0;

  std::uint32_t Frames() const { return Last - First + 1; }
  // BGR0 for .mkv; for .mp4 a full luma plane and two quarter chroma planes.
  std::size_t PictureBytes() const {
    const std::size_t pixels = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
    return Container == VideoContainer::Mkv ? pixels * RenderPixelBytes : pixels + pixels / 2;
  }
};

// The container for a file name by its extension (any case): ".mp4" or
// ".mkv"; false for any other.
bool ContainerForFile(const std::string& file, VideoContainer& container);

// Turns the parsed options into a plan. Returns an empty text, or the usage
// error: an extension other than .mp4 or .mkv, or an odd size for .mp4
// (its 4:2:0 chroma needs even sides).
std::string PlanRender(const LongOptions& options, RenderPlan& plan);

// Nearest-neighbour maps from the video's columns and lines to the client
// area's, made once per capture.
struct PictureScaler {
  std::vector<std::int32_t> SourceColumn;  // per video column
  std::vector<std::int32_t> SourceLine;    // per video line: a client-area line
  bool Yuv420 = false;                     // the picture is for H.264
};
PictureScaler MakePictureScaler(const RenderPlan& plan);

// Writes one picture (plan.PictureBytes() bytes) from a 640 x 480 client
// area. The 5- and 6-bit channels are widened exactly as the PNG frames of
// "--shot" are, so a lossless capture holds the same pixels. For H.264 the
// widened colours become planar Y'CbCr 4:2:0 (yuv420p) by BT.709 in limited
// range, each chroma sample the mean of its 2 x 2 pixels: H.264 takes that as
// it is, so the encoder converts nothing and the pipe carries 1.5 bytes a
// pixel instead of 4.
void ConvertPicture(const Rgb565* clientArea, const PictureScaler& scaler, std::uint8_t* picture);

// The encoder's arguments (program name first): raw BGR0 pictures from
// videoFd, 16-bit stereo samples from audioFd, written to output (a path the
// caller made safe to hand over) in the plan's container.
std::vector<std::string> EncoderArguments(const RenderPlan& plan, int videoFd, int audioFd,
                                          const std::string& output);

// "12.5%  2400 of 19425 frames  312 fps  0:54 left" from the frames done, the
// frames wanted and the seconds spent on them.
std::string ProgressText(std::uint32_t done, std::uint32_t total, double seconds);

// "5:23.75": a duration in minutes, seconds and hundredths.
std::string DurationText(double seconds);

}  // namespace shell
