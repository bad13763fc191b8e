/*
 * Checks IsPartFileName, which accepts only names of the form hidden dot, base, .mkv or .mp4 in
 * any case, ".part" and a process id. An optional "-number" may follow the id. On acceptance the
 * id is written to the owner argument.
 */
#include "shell/part_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A bare ".mkv" base, a zero id, an over-long id, a sign, or trailing or missing digits are all
// refused. For nested suffixes the last one supplies the owner.
TEST(IsPartFileName, OnlyHiddenPartNamesOfVideosWithAProcessId) {
  struct Case {
    std::string Name;
    bool Part;
    platform::ProcessId Owner;
  };
  const Case cases[] = {
      {".show.mkv.part1234", true, 1234},
      {".Show.MP4.part77-3", true, 77},
      {".-kept; x.mkv.part9", true, 9},
      {".a.mkv.part1.mp4.part5", true, 5},
      {"show.mkv.part1234", false, 0},
      {".notes.txt.part1234", false, 0},
      {".mkv.part12", false, 0},
      {".show.mkv.part", false, 0},
      {".show.mkv.part0", false, 0},
      {".show.mkv.part12-", false, 0},
      {".show.mkv.part12-x", false, 0},
      {".show.mkv.part-4", false, 0},
      {".show.mkv.part12x", false, 0},
      {".show.mkv.part1234567890", false, 0},
      {".show.mkv.part+12", false, 0},
  };
  // Owner is only compared when the name is accepted.
  for (const Case& c : cases) {
    platform::ProcessId owner = 0;
    EXPECT_EQ(shell::IsPartFileName(c.Name, owner), c.Part) << c.Name;
    if (c.Part) {
      EXPECT_EQ(owner, c.Owner) << c.Name;
    }
  }
}

}  // namespace
