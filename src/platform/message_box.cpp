#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>

#include "platform/window.h"

namespace platform {

// SDL knows no question icon; the information box stands in for it.
void ShowMessageBox(const std::string& text, BoxIcon icon) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  Uint32 flags = 0;
  if (icon == BoxIcon::Error) flags = SDL_MESSAGEBOX_ERROR;
  if (icon == BoxIcon::Question) flags = SDL_MESSAGEBOX_INFORMATION;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (SDL_ShowSimpleMessageBox(flags, "Quorvane", text.c_str(), MainWindowHandle()) != 0) {
    std::fprintf(stderr, "message box failed: %s\n", SDL_GetError());
  }
}

}  // namespace platform
