#include "show/intro.h"

#include <cstring>
#include <memory>
#include <span>

#include "assets/asset_check.h"
#include "assets/images.h"
#include "effects/colour_tables.h"
#include "shell/frame_buffer.h"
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
    shell::LetterboxMode = true;
    shell::BeginFrame();
    shell::FastCopy(loading.get(), shell::ViewBase, ViewBytes);
    shell::PresentFrame();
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
    shell::FastCopy(a, destination, n);
    return;
  }
  if (t >= 255) {
    shell::FastCopy(b, destination, n);
    return;
  }
  // Each channel: a + ((b - a) * t) >> 8 with an arithmetic shift, so a
  // falling channel rounds towards b's side of a (31 -> 0 at t = 1 gives 30).
  // The products stay within 16 bits plus sign; no clamping is needed.
  const std::uint32_t pixels = n / 2;
  for (std::uint32_t k = 0; k < pixels; ++k) {
    const std::int32_t pa = a[k], pb = b[k];
    const std::int32_t ra = pa >> 11, ga = (pa >> 5) & 63, ba = pa & 31;
    const std::int32_t rb = pb >> 11, gb = (pb >> 5) & 63, bb = pb & 31;
    const std::int32_t r = ra + (((rb - ra) * t) >> 8);
    const std::int32_t g = ga + (((gb - ga) * t) >> 8);
    const std::int32_t bl = ba + (((bb - ba) * t) >> 8);
    destination[k] = static_cast<Rgb565>((r << 11) | (g << 5) | bl);
  }
}

namespace {

void FadeFrame(const Rgb565* a, const Rgb565* b, std::int32_t t) {
  shell::BeginFrame();
  Crossfade(shell::ViewBase, a, b, t, ViewBytes);
  shell::PresentFrame();
}

}  // namespace

void GroupTitleFrame() { FadeFrame(BlackImage, GroupTitleImage, GroupTitleFade); }
void LandscapeFadeFrame() { FadeFrame(GroupTitleImage, LandscapeStartImage, LandscapeFade); }
void ShowTitleFrame() { FadeFrame(WhiteImage, ShowTitleImage, ShowTitleFade); }
void WhiteFadeFrame() { FadeFrame(ShowTitleImage, WhiteImage, WhiteFade); }

}  // namespace show
