/*
 * Checks HasSwitch over argument lists set with SetArguments. An argument matches when it equals
 * the name after one optional leading '/' or '-'. Only a..z compare without case, and the argument
 * is cut to 255 characters first. A prefix, a longer word, "--" or "+" does not match.
 */
#include "shell/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SwitchCase {
  std::vector<std::string> Arguments;
  std::string Name;
  bool Expected;
};

TEST(HasSwitch, MatchesWholeArgumentsWithPrefixesAndAnyCase) {
  // 256 characters: cut to 255, it equals the name of 255 'h' once case is folded.
  const std::string long256(256, 'H');
  // "help" plus 251 spaces is 255 characters, so the "x" appended to it is cut off and the
  // argument equals the name.
  const std::string help255 = "help" + std::string(251, ' ');
  const SwitchCase cases[] = {
      {{}, "help", false},
      {{}, "nosound", false},
      {{"?"}, "?", true},
      {{"h"}, "h", true},
      {{"help"}, "help", true},
      {{"/HELP"}, "help", true},
      {{"-h"}, "h", true},
      {{"Help"}, "help", true},
      {{"--help"}, "help", false},
      {{"help2"}, "help", false},
      {{"/?x"}, "?", false},
      {{"/?"}, "?", true},
      {{"-?"}, "?", true},
      {{"+help"}, "help", false},
      {{"x", "nosound"}, "nosound", true},
      {{"/NOSOUND", "x"}, "nosound", true},
      {{"-NoSound"}, "nosound", true},
      {{"nosoun"}, "nosound", false},
      {{"nosound"}, "help", false},
      {{""}, "h", false},
      // Only a..z change case: other bytes must match exactly.
      {{"\xe9"}, "\xc9", false},
      {{"HELP"}, "HeLp", true},
      // The argument is cut to 255 characters before it is compared.
      {{long256}, std::string(255, 'h'), true},
      {{help255 + "x"}, help255, true},
  };
  for (const SwitchCase& c : cases) {
    shell::SetArguments(c.Arguments);
    // Only the first 20 characters are shown, so the 256-character cases stay readable.
    const std::string shown = c.Arguments.empty() ? "(none)" : c.Arguments[0].substr(0, 20);
    EXPECT_EQ(shell::HasSwitch(c.Name), c.Expected) << "arguments " << shown << " name " << c.Name;
  }
  // Clears the arguments so later tests start with none.
  shell::SetArguments({});
}

}  // namespace
