#include "shell/player.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Key;
using platform::KeyPress;
using shell::PlayerAction;
using shell::PlayerMoveFor;

struct Case {
  KeyPress Press;
  std::uint32_t Tick;
  PlayerAction Action;
  std::uint32_t Target;
};

// Each key from the middle of a section, near the ends of the show, and on a
// section's first tick; targets never leave 0..19304.
TEST(PlayerTest, KeysMoveToTheirTicks) {
  const std::vector<Case> cases = {
      {{Key::Space}, 6000, PlayerAction::TogglePause, 6000},
      {{Key::Right}, 6000, PlayerAction::Seek, 6300},
      {{Key::Right, true}, 6000, PlayerAction::Seek, 6060},
      {{Key::Left}, 6000, PlayerAction::Seek, 5700},
      {{Key::Left, true}, 6000, PlayerAction::Seek, 5940},
      {{Key::Left}, 200, PlayerAction::Seek, 0},
      {{Key::Right}, 19200, PlayerAction::Seek, 19304},
      {{Key::Right}, 19304, PlayerAction::Seek, 19304},
      {{Key::PageDown}, 6000, PlayerAction::Seek, 7284},       // twirl -> warp
      {{Key::PageDown}, 0, PlayerAction::Seek, 635},           // title -> landscape
      {{Key::PageDown}, 600, PlayerAction::Seek, 635},         // the fade into the landscape is the title's
      {{Key::PageDown}, 5930, PlayerAction::Seek, 5994},       // the fade to white is the show title's
      {{Key::PageDown}, 17000, PlayerAction::Nothing, 17000},  // nothing after space
      {{Key::PageUp}, 6000, PlayerAction::Seek, 5780},         // twirl -> show title
      {{Key::PageUp}, 5994, PlayerAction::Seek, 5780},         // on the twirl's first tick too
      {{Key::PageUp}, 16233, PlayerAction::Seek, 9934},        // the water's last tick -> tunnel
      {{Key::PageUp}, 300, PlayerAction::Seek, 0},             // the title has none before it
      {{Key::Home}, 12000, PlayerAction::Seek, 0},
      {{Key::Comma}, 6000, PlayerAction::Step, 5999},
      {{Key::Comma}, 0, PlayerAction::Step, 0},
      {{Key::Period}, 6000, PlayerAction::Step, 6001},
      {{Key::Period}, 19304, PlayerAction::Step, 19304},
      {{Key::Escape}, 6000, PlayerAction::End, 6000},
      {{Key::Q}, 6000, PlayerAction::End, 6000},
      {{Key::Other}, 6000, PlayerAction::Nothing, 6000},
      {{Key::Other, true}, 6000, PlayerAction::Nothing, 6000},
  };
  for (const Case& c : cases) {
    const shell::PlayerMove move = PlayerMoveFor(c.Press, c.Tick);
    EXPECT_EQ(move.Action, c.Action) << "key " << static_cast<int>(c.Press.Name) << " at " << c.Tick;
    EXPECT_EQ(move.Target, c.Target) << "key " << static_cast<int>(c.Press.Name) << " at " << c.Tick;
  }
}

TEST(PlayerTest, TitleNamesTimeAndTick) {
  EXPECT_EQ(shell::PlayerTitle(5007, false), "Quorvane \xE2\x80\x94 1:23.45 (tick 5007)");
  EXPECT_EQ(shell::PlayerTitle(5010, true), "Quorvane \xE2\x80\x94 1:23.50 (tick 5010), paused");
  EXPECT_EQ(shell::PlayerTitle(0, false), "Quorvane \xE2\x80\x94 0:00.00 (tick 0)");
  EXPECT_EQ(shell::PlayerTitle(59, false), "Quorvane \xE2\x80\x94 0:00.98 (tick 59)");  // cut, not rounded
  EXPECT_EQ(shell::PlayerTitle(19304, true), "Quorvane \xE2\x80\x94 5:21.73 (tick 19304), paused");
}

}  // namespace
