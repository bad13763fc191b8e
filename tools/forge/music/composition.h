#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/module.h"

// "qvane.mod": the show's music, composed in code.
namespace forge::music {

// Where each part of the piece begins, as the module plays it.
struct PartPlan {
  std::string Name;
  int Order;       // order position of the part's first pattern
  double Start;    // seconds from the start of the module
  double Seconds;  // how long the part plays
};

Module ComposeModule(std::vector<PartPlan>* plan);

// The module file's bytes.
std::vector<std::uint8_t> ForgeModule();

}  // namespace forge::music
