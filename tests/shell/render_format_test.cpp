/*
 * Checks PlanRender, which checks a render's file name and size and returns a plan or an error
 * text. It also checks how ConvertPicture and MakePictureScaler turn a 640x480 RGB565 client area
 * into video pixels. MKV frames hold four bytes per pixel. MP4 frames hold planar BT.709 4:2:0.
 * The remaining checks cover the ffmpeg command line from EncoderArguments and the progress and
 * duration texts.
 */
#include "shell/render_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One PlanRender input and its expected plan or error.
struct PlanCase {
  std::string File;
  bool View;
  std::int32_t Width, Height;  // --size, 0 = none
  std::string Error;           // a part of the usage error; empty: valid
  shell::VideoContainer Container;
  // The expected plan size, and the client-area line where the picture's source starts.
  std::int32_t PlannedWidth, PlannedHeight, SourceTop;
};

TEST(PlanRender, TheExtensionChoosesTheContainerAndMp4NeedsEvenSides) {
  using shell::VideoContainer;
  const PlanCase cases[] = {
      {"show.mkv", false, 0, 0, "", VideoContainer::Mkv, 640, 480, 0},
      {"dir/SHOW.MP4", false, 0, 0, "", VideoContainer::Mp4, 640, 480, 0},
      {"-odd name.mkv", true, 0, 0, "", VideoContainer::Mkv, 640, 360, 60},
      {"view.mp4", true, 1920, 1080, "", VideoContainer::Mp4, 1920, 1080, 60},
      {"odd.mkv", false, 641, 481, "", VideoContainer::Mkv, 641, 481, 0},
      {"odd.mp4", false, 641, 480, "even width and height", VideoContainer::Mp4, 0, 0, 0},
      {"odd.mp4", false, 640, 479, "not 640x479", VideoContainer::Mp4, 0, 0, 0},
      {"show.avi", false, 0, 0, "must end in .mp4 (H.264 + AAC) or .mkv", VideoContainer::Mkv, 0, 0, 0},
      {"show", false, 0, 0, "cannot tell the video format of \"show\"", VideoContainer::Mkv, 0, 0, 0},
      {".mkv", false, 0, 0, "must end in", VideoContainer::Mkv, 0, 0, 0},
      {"dir/.mp4", false, 0, 0, "must end in", VideoContainer::Mkv, 0, 0, 0},
      {"show.mkv.txt", false, 0, 0, "must end in", VideoContainer::Mkv, 0, 0, 0},
  };
  for (const PlanCase& c : cases) {
    shell::LongOptions options;
    options.Mode = shell::RunMode::Render;
    options.RenderFile = c.File;
    options.ViewOnly = c.View;
    options.Width = c.Width;
    options.Height = c.Height;
    // From and To are both counted: 100 to 279 is 180 frames.
    options.From = 100;
    options.To = 279;
    shell::RenderPlan plan;
    const std::string error = shell::PlanRender(options, plan);
    // Errors are matched by a substring only, and the plan is not inspected.
    if (!c.Error.empty()) {
      EXPECT_NE(error.find(c.Error), std::string::npos) << c.File << ": " << error;
      continue;
    }
    ASSERT_EQ(error, "") << c.File;
    EXPECT_EQ(plan.Container, c.Container) << c.File;
    EXPECT_EQ(plan.Width, c.PlannedWidth) << c.File;
    EXPECT_EQ(plan.Height, c.PlannedHeight) << c.File;
    EXPECT_EQ(plan.SourceTop, c.SourceTop) << c.File;
    EXPECT_EQ(plan.Frames(), 180u) << c.File;
  }
}

// A client area whose every pixel tells where it is: column in the red and
// green bits, line in the blue bits, so a picture pixel names its source.
std::vector<Rgb565> TellingClientArea() {
  // Column bits fill the red and green fields and the low five line bits fill blue. Every pixel in
  // a 32-line band is therefore distinct.
  std::vector<Rgb565> client(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) client[y * 640 + x] = static_cast<Rgb565>(((x & 0x7FF) << 5) | (y & 31));
  return client;
}

TEST(ConvertPicture, ScalesTheViewByWholeFactorsPixelForPixel) {
  shell::LongOptions options;
  options.RenderFile = "v.mkv";
  options.ViewOnly = true;
  options.Width = 1920;
  options.Height = 1080;
  shell::RenderPlan plan;
  ASSERT_EQ(shell::PlanRender(options, plan), "");
  const std::vector<Rgb565> client = TellingClientArea();
  std::vector<std::uint8_t> picture(plan.PictureBytes());
  shell::ConvertPicture(client.data(), shell::MakePictureScaler(plan), picture.data());
  // 3 x: video pixel (x, y) shows client pixel (x / 3, 60 + y / 3).
  for (int y = 0; y < 1080; y += 7) {
    for (int x = 0; x < 1920; x += 5) {
      // Each MKV picture pixel is four bytes in blue, green, red order.
      const std::uint8_t* p = &picture[(static_cast<std::size_t>(y) * 1920 + x) * 4];
      const Rgb565 source = client[(60 + y / 3) * 640 + x / 3];
      // Taking each channel's top bits rebuilds the 565 value. Exact equality therefore shows a
      // copy with no blending.
      const Rgb565 shown = static_cast<Rgb565>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3));
      ASSERT_EQ(shown, source) << x << "," << y;
      // The fourth byte is always written as zero.
      ASSERT_EQ(p[3], 0);
    }
  }
}

// The channels widen by repeating their top bits. For example, 0x8410 has red 16, giving (16 << 3)
// | (16 >> 2) = 132. It has green 32, giving (32 << 2) | (32 >> 4) = 130.
TEST(ConvertPicture, WidensChannelsAsThePngFramesDo) {
  shell::LongOptions options;
  options.RenderFile = "c.mkv";
  shell::RenderPlan plan;
  ASSERT_EQ(shell::PlanRender(options, plan), "");
  struct Case {
    Rgb565 Pixel;
    std::uint8_t B, G, R;
  };
  const Case cases[] = {
      {0x0000, 0, 0, 0}, {0xFFFF, 255, 255, 255}, {0xF800, 0, 0, 255},
      {0x07E0, 0, 255, 0}, {0x001F, 255, 0, 0}, {0x8410, 132, 130, 132},
      {0x0821, 8, 4, 8},
  };
  std::vector<Rgb565> client(640 * 480);
  for (std::size_t i = 0; i < std::size(cases); ++i) client[100 * 640 + i] = cases[i].Pixel;
  std::vector<std::uint8_t> picture(plan.PictureBytes());
  shell::ConvertPicture(client.data(), shell::MakePictureScaler(plan), picture.data());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::uint8_t* p = &picture[(100 * 640 + i) * 4];
    EXPECT_EQ(p[0], cases[i].B) << i;
    EXPECT_EQ(p[1], cases[i].G) << i;
    EXPECT_EQ(p[2], cases[i].R) << i;
  }
}

// Full frames of one colour: BT.709's limited-range values of the primaries,
// white and black, in the planes' order Y, Cb, Cr.
TEST(ConvertPicture, Mp4PicturesArePlanarBt709) {
  shell::LongOptions options;
  options.RenderFile = "c.mp4";
  options.Width = 64;
  options.Height = 48;
  shell::RenderPlan plan;
  ASSERT_EQ(shell::PlanRender(options, plan), "");
  // The planes are full-size luma plus two quarter-size chroma planes: 64 × 48 × 1.5 bytes.
  ASSERT_EQ(plan.PictureBytes(), 64u * 48 * 3 / 2);
  struct Case {
    Rgb565 Pixel;
    std::uint8_t Y, Cb, Cr;
  };
  const Case cases[] = {
      {0x0000, 16, 128, 128}, {0xFFFF, 235, 128, 128}, {0xF800, 63, 102, 240},
      {0x07E0, 173, 42, 26},  {0x001F, 32, 240, 118},
  };
  for (const Case& c : cases) {
    const std::vector<Rgb565> client(640 * 480, c.Pixel);
    std::vector<std::uint8_t> picture(plan.PictureBytes());
    shell::ConvertPicture(client.data(), shell::MakePictureScaler(plan), picture.data());
    // Cb follows luma and Cr follows Cb.
    const std::size_t luma = 64 * 48, chroma = luma / 4;
    for (std::size_t i = 0; i < luma; ++i) ASSERT_EQ(picture[i], c.Y) << std::hex << c.Pixel << " " << i;
    for (std::size_t i = 0; i < chroma; ++i) {
      ASSERT_EQ(picture[luma + i], c.Cb) << std::hex << c.Pixel << " " << i;
      ASSERT_EQ(picture[luma + chroma + i], c.Cr) << std::hex << c.Pixel << " " << i;
    }
  }
}

// Each chroma sample is the mean of its own 2 x 2 block: a block half white,
// half black is grey in the chroma's middle and leaves its neighbours alone.
TEST(ConvertPicture, Mp4ChromaIsTheMeanOfItsBlock) {
  shell::LongOptions options;
  options.RenderFile = "c.mp4";
  shell::RenderPlan plan;
  ASSERT_EQ(shell::PlanRender(options, plan), "");
  // The background is red. Block (20..21, 10..11) is chroma sample (10, 5). White and black both
  // have chroma 128, so their mean is 128.
  std::vector<Rgb565> client(640 * 480, 0xF800);
  client[10 * 640 + 20] = client[11 * 640 + 21] = 0xFFFF;
  client[10 * 640 + 21] = client[11 * 640 + 20] = 0x0000;
  std::vector<std::uint8_t> picture(plan.PictureBytes());
  shell::ConvertPicture(client.data(), shell::MakePictureScaler(plan), picture.data());
  const std::size_t blue = 640 * 480, red = blue + 320 * 240;
  EXPECT_EQ(picture[blue + 5 * 320 + 10], 128);
  EXPECT_EQ(picture[red + 5 * 320 + 10], 128);
  // The neighbouring sample to the right, and the one above, keep red's chroma.
  EXPECT_EQ(picture[blue + 5 * 320 + 11], 102);
  EXPECT_EQ(picture[red + 4 * 320 + 10], 240);
  // Luma stays at full resolution, one value per pixel.
  EXPECT_EQ(picture[10 * 640 + 20], 235);
  EXPECT_EQ(picture[10 * 640 + 21], 16);
}

// The output name has spaces and a semicolon, yet it stays one final argument after "-y". File
// descriptors 3 and 4 become pipe inputs.
TEST(EncoderArguments, TheOutputIsOneArgumentAfterTheCodecs) {
  shell::LongOptions options;
  options.RenderFile = "x.mp4";
  shell::RenderPlan plan;
  ASSERT_EQ(shell::PlanRender(options, plan), "");
  const std::string output = "file:./.-y; rm x.mp4.part1";
  const std::vector<std::string> mp4 = shell::EncoderArguments(plan, 3, 4, output);
  EXPECT_EQ(mp4.front(), "ffmpeg");
  EXPECT_EQ(mp4.back(), output);
  EXPECT_EQ(mp4[mp4.size() - 2], "-y");
  const auto has = [](const std::vector<std::string>& arguments, const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
      if (arguments[i] == a && arguments[i + 1] == b) return true;
    return false;
  };
  EXPECT_TRUE(has(mp4, "-i", "pipe:3") && has(mp4, "-i", "pipe:4"));
  EXPECT_TRUE(has(mp4, "-video_size", "640x480") && has(mp4, "-framerate", "60"));
  EXPECT_TRUE(has(mp4, "-c:v", "libx264") && has(mp4, "-pix_fmt", "yuv420p") && has(mp4, "-c:a", "aac"));
  EXPECT_TRUE(has(mp4, "-colorspace", "bt709") && has(mp4, "-color_range", "tv"));
  // The same plan object is planned again for MKV, which uses lossless codecs.
  options.RenderFile = "x.mkv";
  ASSERT_EQ(shell::PlanRender(options, plan), "");
  const std::vector<std::string> mkv = shell::EncoderArguments(plan, 3, 4, output);
  EXPECT_TRUE(has(mkv, "-c:v", "ffv1") && has(mkv, "-c:a", "flac") && has(mkv, "-f", "matroska"));
  EXPECT_TRUE(has(mkv, "-pix_fmt", "bgr0"));
}

// 2400 of 19425 is 12.355%, shown as 12.4%. 2400 frames over 8 seconds is 300 fps, and 17025
// frames left at that rate is 56.75 seconds, shown as 0:57. With zero elapsed time the rate and
// time left are omitted. 19425 frames over 60 is 323.75 seconds, which is 5:23.75.
TEST(ProgressText, ShowsShareRateAndTimeLeft) {
  EXPECT_EQ(shell::ProgressText(2400, 19425, 8.0), " 12.4%  2400 of 19425 frames  300 fps  0:57 left");
  EXPECT_EQ(shell::ProgressText(0, 180, 0.0), "  0.0%  0 of 180 frames");
  EXPECT_EQ(shell::DurationText(19425.0 / 60), "5:23.75");
  EXPECT_EQ(shell::DurationText(3.0), "0:03.00");
}

}  // namespace
