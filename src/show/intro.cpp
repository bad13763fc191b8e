#include "show/intro.h"

#include <cstring>
#include <memory>
#include <span>

#include "assets/asset_check.h"
#include "assets/images.h"
#include "effects/colour_tables.h"
#include "frame/frame_buffer.h"
#include "show/handlers.h"
#include "show/state.h"

namespace show {

Rgb565* GroupTitleImage = nullptr;
Rgb565* ShowTitleImage = nullptr;
Rgb565* BlackImage = nullptr;
Rgb565* WhiteImage = nullptr;
Rgb565* LandscapeStartImage = nullptr;
effects::Sprite GlowSprite;

namespace {

constexpr std::int32_t GlowSide = 128;

// Eight pixels, and eight signed 16-bit channel values.
using PixelLanes = std::uint16_t __attribute__((vector_size(16)));
using Lanes = std::int16_t __attribute__((vector_size(16)));

inline Lanes Mix(Lanes from, Lanes to, Lanes factor) { return from + (((to - from) * factor) >> 8); }

inline PixelLanes Blend(PixelLanes a, PixelLanes b, Lanes factor) {
  const Lanes red = Mix(Lanes(a >> 11), Lanes(b >> 11), factor);
  const Lanes green = Mix(Lanes((a >> 5) & 63), Lanes((b >> 5) & 63), factor);
  const Lanes blue = Mix(Lanes(a & 31), Lanes(b & 31), factor);
  return (PixelLanes(red) << 11) | (PixelLanes(green) << 5) | PixelLanes(blue);
}

// Pictures live until the process ends: allocated once while loading.
Rgb565* AllocatePicture(std::int32_t pixels) { return new Rgb565[pixels](); }

void LoadPicture(const char* name, Rgb565* destination, std::int32_t pixels) {
  assets::LoadTga16(std::span<Rgb565>(destination, static_cast<std::size_t>(pixels)), name, false);
  assets::CheckAsset(name);
}

}  // namespace

void LoadIntroAssets() {
  {
    std::unique_ptr<Rgb565[]> loading(new Rgb565[ViewPixels]());
    LoadPicture("2d\\loading.vrk", loading.get(), ViewPixels);
    frame::LetterboxMode = true;
    frame::BeginFrame();
    frame::FastCopy(loading.get(), frame::ViewBase, ViewBytes);
    frame::PresentFrame();
  }

  effects::BuildGreyRamp();

  GlowSprite.Pixels = AllocatePicture(GlowSide * GlowSide);
  LoadPicture("fly\\light.vrk", GlowSprite.Pixels, GlowSide * GlowSide);
  GlowSprite.Width = GlowSide;
  GlowSprite.Height = GlowSide;

  GroupTitleImage = AllocatePicture(ViewPixels);
  LoadPicture("fly\\orvatit.vrk", GroupTitleImage, ViewPixels);
  ShowTitleImage = AllocatePicture(ViewPixels);
  LoadPicture("fly\\qvanetit.vrk", ShowTitleImage, ViewPixels);
  BlackImage = AllocatePicture(ViewPixels);
  // Zero until the landscape renders its first frame into it, so the
  // crossfade into the landscape ends in black rather than in garbage.
  LandscapeStartImage = AllocatePicture(ViewPixels);
  WhiteImage = AllocatePicture(ViewPixels);
  std::memset(WhiteImage, 0xFF, ViewBytes);
}

void Crossfade(Rgb565* destination, const Rgb565* a, const Rgb565* b, std::int32_t t, std::uint32_t n) {
  if (t <= 0) {
    frame::FastCopy(a, destination, n);
    return;
  }
  if (t >= 255) {
    frame::FastCopy(b, destination, n);
    return;
  }
  // Each channel: a + ((b - a) * t) >> 8 with an arithmetic shift, so a
  // falling channel rounds towards minus infinity (31 -> 0 at t = 1 gives 30).
  // Every product fits 16 bits with its sign (63 * 254), so eight pixels are
  // blended at once in 16-bit vector lanes; the results lie between a and b,
  // no clamping. The last n / 2 mod 8 pixels go one by one.
  const std::uint32_t pixels = n / 2;
  const Lanes factor = Lanes{} + static_cast<std::int16_t>(t);
  std::uint32_t k = 0;
  for (; k + 8 <= pixels; k += 8) {
    PixelLanes pa, pb;
    std::memcpy(&pa, a + k, sizeof pa);
    std::memcpy(&pb, b + k, sizeof pb);
    const PixelLanes out = Blend(pa, pb, factor);
    std::memcpy(destination + k, &out, sizeof out);
  }
  for (; k < pixels; ++k) {
    const PixelLanes out = Blend(PixelLanes{} + a[k], PixelLanes{} + b[k], factor);
    destination[k] = out[0];
  }
}

namespace {

// A fade moves no state of its own: its frame is pixels only.
void FadeFrame(const Rgb565* a, const Rgb565* b, std::int32_t t) {
  if (!RasteriseFrames) return;
  frame::BeginFrame();
  Crossfade(frame::ViewBase, a, b, t, ViewBytes);
  frame::PresentFrame();
}

}  // namespace

void GroupTitleFrame() { FadeFrame(BlackImage, GroupTitleImage, GroupTitleFade); }
void LandscapeFadeFrame() { FadeFrame(GroupTitleImage, LandscapeStartImage, LandscapeFade); }
void ShowTitleFrame() { FadeFrame(WhiteImage, ShowTitleImage, ShowTitleFade); }
void WhiteFadeFrame() { FadeFrame(ShowTitleImage, WhiteImage, WhiteFade); }

}  // namespace show
