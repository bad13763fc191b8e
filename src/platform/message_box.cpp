#include "platform/message_box.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/window.h"

namespace platform {

namespace {

constexpr std::size_t MaxLineLength = 60;

// SDL's box makes one line of each line of text, however long: break the
// lines at blanks (a word longer than a line gets a line of its own).
std::string Wrapped(const std::string& text) {
  std::string out;
  std::size_t lineLength = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\n') {
      out += '\n';
      lineLength = 0;
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
    const std::size_t word = end - at;
    if (lineLength > 0 && lineLength + 1 + word > MaxLineLength) {
      out += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out.append(text, at, word);
    lineLength += word;
    at = end;
    if (at < text.size() && text[at] == ' ') ++at;
  }
  return out;
}

}  // namespace

// SDL knows no question icon; the information box stands in for it. The box
// has no parent window: SDL places a box with a parent at the parent's
// offset twice over (off the screen's edge without a window manager), and
// one without a parent in the middle of the screen.
void ShowMessageBox(const std::string& text, BoxIcon icon) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  Uint32 flags = 0;
  if (icon == BoxIcon::Error) flags = SDL_MESSAGEBOX_ERROR;
  if (icon == BoxIcon::Question) flags = SDL_MESSAGEBOX_INFORMATION;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  LeaveFullscreen();
  if (SDL_ShowSimpleMessageBox(flags, "Quorvane", Wrapped(text).c_str(), nullptr) != 0) {
    std::fprintf(stderr, "message box failed: %s\n", SDL_GetError());
  }
}

}  // namespace platform
