#pragma once
// Message boxes captioned "Quorvane", in the middle of the screen. Every text
// is also written to stderr; where no display exists, stderr is all there is.
#include <string>

namespace platform {

enum class BoxIcon { None, Question, Error };

// Blocks until the box is closed.
void ShowMessageBox(const std::string& text, BoxIcon icon);

}  // namespace platform
