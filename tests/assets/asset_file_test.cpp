// The asset file layer over archives written in the test: the header walk,
// name lookup, disk precedence, reads, seeks, handle states and error codes.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "zip_fixture.h"

namespace {

using namespace assets;
using fixture::MakeZip;
using fixture::WriteFile;
using fixture::ZipEntry;

class AssetFileTest : public fixture::TempDirTest {};

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  // Byte i is the low byte of i*7 + i/251, so the added term shifts the 256-byte cycle: byte 1 is
  // 7 and byte 252 is 1765 mod 256 = 229, so a read from the wrong offset shows up as different
  // bytes.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

// Reads count bytes from an open handle; the layer error goes to *error.
std::string Read(AssetFile& file, std::int32_t count, std::int32_t* error, std::int32_t* got = nullptr) {
  // The buffer holds count records, with the record size taken as at least 1 byte, and starts
  // filled with 0x5A so any bytes the read never wrote remain visible.
  std::string buffer(static_cast<std::size_t>(count) * static_cast<std::size_t>(std::max(file.RecordSize, 1)), '\x5A');
  // Preset to -1 so that a call which never sets the count yields an empty string after the clamp
  // below.
  std::int32_t read = -1;
  ReadAsset(file, buffer.data(), count, &read);
  *error = AssetError();
  if (got != nullptr) *got = read;
  buffer.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
  return buffer;
}

TEST_F(AssetFileTest, WalkRegistersEveryLocalHeaderWithItsFields) {
  // Fields in order: name, stored bytes, method, flags and declared size; the walk only records
  // them, and this member is never read, so its bytes need not decode.
  ZipEntry second{"dir/b.bin", "0123456789", 8, 6, 40};
  second.Extra = "EXTRA";
  second.Time = 0x1234;
  second.Date = 0x5678;
  WriteFile("pack.zip", MakeZip({{"a.txt", "hello"}, second, {"c", ""}}));
  Archive* archive = OpenArchive("pack.zip", 0);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(archive->IsOpen, 1);
  EXPECT_EQ(archive->Name, "pack.zip");
  ASSERT_EQ(archive->MemberCount, 3);
  ASSERT_EQ(archive->Members.size(), 3u);
  const ArchiveMember& a = archive->Members[0];
  EXPECT_EQ(a.Name, "a.txt");
  // A local header is 30 bytes, followed by the 5-byte name, so the data starts at 35.
  EXPECT_EQ(a.DataOffset, 30u + 5u);
  EXPECT_EQ(a.Size, 5u);
  const ArchiveMember& b = archive->Members[1];
  EXPECT_EQ(b.Name, "dir/b.bin");
  EXPECT_EQ(b.Method, 8);
  EXPECT_EQ(b.Flags, 6);
  // Member a ends at 35 + 5; b's header then adds 30 bytes, its 9-byte name and its 5-byte extra
  // field, which gives 79.
  EXPECT_EQ(b.DataOffset, 35u + 5u + 30u + 9u + 5u);
  EXPECT_EQ(b.CompressedSize, 10u);
  EXPECT_EQ(b.Size, 40u);
  // The date fills the upper 16 bits and the time the lower 16: 0x5678 << 16 | 0x1234.
  EXPECT_EQ(b.DateTime, 0x56781234u);
  EXPECT_EQ(archive->Members[2].Name, "c");
  EXPECT_EQ(archive->Members[2].Size, 0u);
}

TEST_F(AssetFileTest, WalkEndsOnBadHeadersKeepingTheMembersBefore) {
  const std::string good = MakeZip({{"first", "1"}}, false);
  ZipEntry longExtra{"x", "2"};
  longExtra.Extra.assign(256, 'e');
  ZipEntry extra255{"y", "3"};
  extra255.Extra.assign(255, 'e');
  struct Case {
    const char* what;
    std::string bytes;
    std::int32_t error;
    std::size_t members;
  };
  // Each case gives the bytes, the layer error the walk must leave and how many members it keeps:
  // 255 is the longest accepted name or extra field, a central directory signature ends the walk
  // without error, and any other stop is BadSignature.
  const Case cases[] = {
      {"central directory first", std::string("PK\x01\x02") + std::string(42, '\0'), 0, 0},
      {"name of 255 characters", MakeZip({{"first", "1"}, {std::string(255, 'n'), "2"}}), 0, 2},
      {"name of 256 characters", MakeZip({{"first", "1"}, {std::string(256, 'n'), "2"}}), NameTooLong, 1},
      {"extra field of 255 bytes", MakeZip({{"first", "1"}, extra255}), 0, 2},
      {"extra field of 256 bytes", MakeZip({{"first", "1"}, longExtra}), ExtraTooLong, 1},
      {"unknown signature", good + "PK\x05\x06" + std::string(18, '\0'), BadSignature, 1},
      {"no central directory", good, BadSignature, 1},
      {"three bytes after the member", good + "PK\x01", BadSignature, 1},
      {"file ends inside a header", good + MakeZip({{"second", "2"}}, false).substr(0, 20), BadSignature, 1},
      {"file ends inside a name", good + MakeZip({{"second", "2"}}, false).substr(0, 33), BadSignature, 1},
      {"empty file", "", BadSignature, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("case.zip", c.bytes);
    Archive* archive = OpenArchive("case.zip", 0);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(AssetError(), c.error);
    EXPECT_EQ(archive->Members.size(), c.members);
    if (c.members > 0) {
      AssetFile file;
      // The upper-case name, and a 10-byte request that returns only the stored 1, show that the
      // kept member's name and offsets survived the failed walk.
      AssignAsset(file, "FIRST");
      OpenAsset(file, 1);
      std::int32_t error = 0;
      EXPECT_EQ(Read(file, 10, &error), "1");
      EXPECT_EQ(error, 0);
      CloseAsset(file);
    }
    CloseArchive(archive);
    // Closing unregisters the archive, so each case starts with an empty registry.
    EXPECT_TRUE(RegisteredArchives().empty());
  }
}

TEST_F(AssetFileTest, NamesMatchWithEitherSeparatorAndAnyCase) {
  WriteFile("data.zip", MakeZip({{"fly/land.pcx", "LAND"}}));
  ASSERT_NE(OpenArchive("data.zip", 0), nullptr);
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"fly/land.pcx", true},   {"FLY\\LAND.PCX", true}, {"Fly\\Land.pcx", true},  {"fLY/LaNd.PcX", true},
      {"fly//land.pcx", false}, {"\\fly\\land.pcx", false}, {"/fly/land.pcx", false}, {"fly/land.pc", false},
      {"fly/land.pcx ", false}, {"land.pcx", false},      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AssetExists(c.name), c.found);
    AssetFile file;
    AssignAsset(file, c.name);
    OpenAsset(file, 1);
    EXPECT_EQ(AssetError(), c.found ? 0 : AssetNotFound);
    // A found member opens in ArchiveMode with MemberHandle; a miss leaves ClosedMode and handle
    // -1.
    EXPECT_EQ(file.Mode, c.found ? ArchiveMode : ClosedMode);
    EXPECT_EQ(file.Handle, c.found ? MemberHandle : -1);
  }
}

TEST_F(AssetFileTest, PrefixNamesPutTheArchiveBaseNameBeforeEachMember) {
  WriteFile("data/pack.zip", MakeZip({{"img/a.pcx", "A"}}));
  // With prefix flag 1, each member's name is the archive's base name without extension, then a
  // backslash, then the stored name; the archive's own Name keeps only its file name.
  Archive* archive = OpenArchive("data\\pack.zip", 1);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->Name, "pack.zip");
  ASSERT_EQ(archive->Members.size(), 1u);
  EXPECT_EQ(archive->Members[0].Name, "pack\\img/a.pcx");
  // Case and separators are matched loosely, so this finds the prefixed member, while the stored
  // name alone no longer matches.
  EXPECT_TRUE(AssetExists("PACK\\IMG\\A.PCX"));
  EXPECT_FALSE(AssetExists("img/a.pcx"));
}

TEST_F(AssetFileTest, PrefixedNamesAreCutTo255Characters) {
  const std::string stored(255, 'n');
  WriteFile("pack.zip", MakeZip({{stored, "A"}}));
  Archive* archive = OpenArchive("pack.zip", 1);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->Members[0].Name, ("pack\\" + stored).substr(0, 255));
}

TEST_F(AssetFileTest, DiskFileWinsOverMemberAndFirstArchiveWinsOverLater) {
  WriteFile("one.zip", MakeZip({{"shared.bin", "from one"}, {"loose.bin", "from archive"}}));
  WriteFile("two.zip", MakeZip({{"SHARED.BIN", "from two"}, {"only.bin", "only two"}}));
  WriteFile("loose.bin", "from disk");
  Archive* one = OpenArchive("one.zip", 0);
  Archive* two = OpenArchive("two.zip", 0);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  // The registry keeps archives in opening order, and that order decides which same-named member
  // wins.
  ASSERT_EQ(RegisteredArchives(), (std::vector<Archive*>{one, two}));
  auto contents = [](const char* name) {
    AssetFile file;
    AssignAsset(file, name);
    OpenAsset(file, 1);
    std::int32_t error = AssetError();
    // A failed open is returned as text so the checks below can compare it in the same way as
    // contents.
    if (error != 0) return "error " + std::to_string(error);
    std::string data = Read(file, 100, &error);
    CloseAsset(file);
    return data;
  };
  // The file on disk wins, although one.zip also has a member named loose.bin.
  EXPECT_EQ(contents("loose.bin"), "from disk");
  // Both archives hold this name, differing only in case; the earlier archive answers.
  EXPECT_EQ(contents("shared.bin"), "from one");
  EXPECT_EQ(contents("only.bin"), "only two");
  CloseArchive(one);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(RegisteredArchives(), (std::vector<Archive*>{two}));
  EXPECT_EQ(contents("shared.bin"), "from two");
  CloseArchive(two);
  // With no archive left the name is found nowhere, giving code 2, the not-found code, while the
  // disk file below is still served.
  EXPECT_EQ(contents("shared.bin"), "error 2");
  EXPECT_EQ(contents("loose.bin"), "from disk");
}

TEST_F(AssetFileTest, ExistenceCoversDirectoriesButOpeningDoesNot) {
  std::filesystem::create_directories("pics/sub");
  WriteFile("x.zip", MakeZip({{"pics/sub", "member"}}));
  // Existence counts a directory on disk, but opening skips it and takes the archive member of the
  // same name.
  EXPECT_TRUE(AssetExists("pics\\sub"));
  ASSERT_NE(OpenArchive("x.zip", 0), nullptr);
  AssetFile file;
  AssignAsset(file, "pics\\sub");
  OpenAsset(file, 1);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(file.Mode, ArchiveMode);
}

TEST_F(AssetFileTest, StoredMemberReadsSeeksAndSizes) {
  const std::string data = Pattern(1000);
  WriteFile("m.zip", MakeZip({{"pad", "xx"}, {"big", data}, {"after", "tail"}}));
  ASSERT_NE(OpenArchive("m.zip", 0), nullptr);
  AssetFile file;
  AssignAsset(file, "big");
  // Without a record size argument, records are 128 bytes, so the 1000-byte member is 7 whole
  // records.
  OpenAsset(file);  // record size 128
  ASSERT_EQ(AssetError(), 0);
  EXPECT_EQ(file.RecordSize, 128);
  EXPECT_EQ(AssetSize(file), 7);
  CloseAsset(file);

  AssignAsset(file, "big");
  OpenAsset(file, 1);
  // With record size 1, sizes and positions are in bytes.
  EXPECT_EQ(AssetSize(file), 1000);
  std::int32_t error = -1, got = -1;
  EXPECT_EQ(Read(file, 300, &error, &got), data.substr(0, 300));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(AssetPos(file), 300);
  EXPECT_FALSE(AssetEof(file));
  // Asking for more than is left delivers the rest without error.
  EXPECT_EQ(Read(file, 5000, &error, &got), data.substr(300));
  EXPECT_EQ(got, 700);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(AssetPos(file), 1000);
  EXPECT_TRUE(AssetEof(file));
  EXPECT_EQ(AssetError(), 0);

  SeekAsset(file, 990);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(Read(file, 4, &error), data.substr(990, 4));
  // Seeking exactly to the end is allowed; a read there delivers 0 bytes without error.
  SeekAsset(file, 1000);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(Read(file, 4, &error, &got), "");
  EXPECT_EQ(got, 0);
  EXPECT_EQ(error, 0);
  // Both one past the end and a negative position are refused, and the position stays where the
  // previous seek left it.
  for (const std::int32_t beyond : {1001, -1}) {
    SeekAsset(file, 10);
    SeekAsset(file, beyond);
    EXPECT_EQ(AssetError(), SeekBeyondEnd);
    EXPECT_EQ(AssetPos(file), 10);
  }
  // A read of count 0 leaves the count-read untouched.
  got = 77;
  ReadAsset(file, nullptr, 0, &got);
  EXPECT_EQ(got, 77);
  CloseAsset(file);
  EXPECT_EQ(AssetError(), 0);
}

TEST_F(AssetFileTest, RecordsAreBytesTimesRecordSizeForMembers) {
  WriteFile("r.zip", MakeZip({{"r", Pattern(10)}}));
  ASSERT_NE(OpenArchive("r.zip", 0), nullptr);
  AssetFile file;
  AssignAsset(file, "r");
  // Record size 4: a read of 2 asks for 8 bytes, and AssetSize is 10 / 4 = 2 whole records.
  OpenAsset(file, 4);
  std::int32_t error = 0, got = 0;
  EXPECT_EQ(Read(file, 2, &error, &got), Pattern(8));
  EXPECT_EQ(got, 8);  // members count bytes delivered
  // Only 2 bytes remain after the first 8, and they are delivered even though they are not a whole
  // record.
  EXPECT_EQ(Read(file, 2, &error, &got), Pattern(10).substr(8));
  EXPECT_EQ(AssetSize(file), 2);
}

TEST_F(AssetFileTest, DiskFilesCountInRecords) {
  WriteFile("disk.bin", Pattern(10));
  AssetFile file;
  AssignAsset(file, "disk.bin");
  OpenAsset(file, 4);
  ASSERT_EQ(AssetError(), 0);
  EXPECT_EQ(file.Mode, DiskMode);
  // A disk file uses no member stream.
  EXPECT_FALSE(file.Stream.has_value());
  EXPECT_EQ(AssetSize(file), 2);
  // Positions on disk count records, so record 1 starts at byte 4.
  SeekAsset(file, 1);
  EXPECT_EQ(AssetPos(file), 1);
  std::int32_t error = 0, got = 0;
  std::string buffer(12, '\0');  // three records of 4
  // Three records ask for 12 bytes but only bytes 4 to 9 remain: the buffer gets all 6, yet the
  // count reports one whole record.
  ReadAsset(file, buffer.data(), 3, &got);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(got, 1);  // one whole record; the short tail is no error
  EXPECT_EQ(buffer.substr(0, 6), Pattern(10).substr(4, 6));
  EXPECT_TRUE(AssetEof(file));
  EXPECT_EQ(AssetError(), 0);
  CloseAsset(file);
  EXPECT_EQ(AssetError(), 0);
  // A closed disk handle reaches the platform, which answers EBADF, unlike a closed member handle,
  // which gives HandleNotOpen below.
  Read(file, 1, &error);
  EXPECT_EQ(error, EBADF);
}

TEST_F(AssetFileTest, HandleStatesDecideBetween303AndPlatformCodes) {
  WriteFile("h.zip", MakeZip({{"m", "abc"}}));
  ASSERT_NE(OpenArchive("h.zip", 0), nullptr);
  std::int32_t error = 0;

  // A default handle gets HandleNotOpen from every call, and AssetEof reports false for it.
  AssetFile never;  // never assigned
  Read(never, 1, &error);
  EXPECT_EQ(error, HandleNotOpen);
  SeekAsset(never, 0);
  EXPECT_EQ(AssetError(), HandleNotOpen);
  EXPECT_FALSE(AssetEof(never));
  EXPECT_EQ(AssetError(), HandleNotOpen);
  CloseAsset(never);
  EXPECT_EQ(AssetError(), HandleNotOpen);

  AssetFile member;
  AssignAsset(member, "m");
  OpenAsset(member, 1);
  CloseAsset(member);
  EXPECT_EQ(AssetError(), 0);
  // Closing a member resets handle, mode, name and stream, after which the handle counts as never
  // opened.
  EXPECT_EQ(member.Handle, 0);
  EXPECT_EQ(member.Mode, 0);
  EXPECT_EQ(member.Name, "");
  EXPECT_FALSE(member.Stream.has_value());
  Read(member, 1, &error);
  EXPECT_EQ(error, HandleNotOpen);

  // Found nowhere: the handle stays assigned and later calls reach the
  // platform, which refuses them with its own code.
  AssetFile missing;
  AssignAsset(missing, "nothing");
  OpenAsset(missing, 1);
  EXPECT_EQ(AssetError(), AssetNotFound);
  EXPECT_EQ(missing.Handle, -1);
  EXPECT_EQ(missing.Mode, ClosedMode);
  Read(missing, 1, &error);
  EXPECT_EQ(error, EBADF);
  EXPECT_TRUE(AssetEof(missing));
  EXPECT_EQ(AssetError(), EBADF);
  // The size query reports 0 records for a handle that never opened.
  EXPECT_EQ(AssetSize(missing), 0);
  EXPECT_EQ(AssetError(), EBADF);  // left pending by the size query
  CloseAsset(missing);
  EXPECT_EQ(AssetError(), EBADF);
}

TEST_F(AssetFileTest, AssignCutsNamesAndClearsTheHandle) {
  WriteFile("h.zip", MakeZip({{"m", "abc"}}));
  ASSERT_NE(OpenArchive("h.zip", 0), nullptr);
  AssetFile file;
  AssignAsset(file, "m");
  OpenAsset(file, 1);
  SetAssetError(55);
  // Reassigning an open handle drops its member state without closing it: the name is cut to 255
  // characters, the handle becomes -1 and the mode becomes closed.
  AssignAsset(file, std::string(300, 'q'));
  EXPECT_EQ(AssetError(), 55);  // assigning does not touch the layer error
  EXPECT_EQ(file.Name, std::string(255, 'q'));
  EXPECT_EQ(file.Handle, -1);
  EXPECT_EQ(file.Mode, ClosedMode);
  EXPECT_FALSE(file.Stream.has_value());
}

TEST_F(AssetFileTest, ArchiveErrorsLeaveNothingRegistered) {
  EXPECT_EQ(OpenArchive("absent.zip", 0), nullptr);
  // A platform failure passes through as its own code, and nothing is registered.
  EXPECT_EQ(AssetError(), ENOENT);
  EXPECT_TRUE(RegisteredArchives().empty());
  CloseArchive(nullptr);
  EXPECT_EQ(AssetError(), NoArchiveGiven);
  // An archive with no members still opens and registers.
  WriteFile("a.zip", MakeZip({}));
  Archive* archive = OpenArchive("a.zip", 0);
  CloseArchive(archive);
  EXPECT_EQ(AssetError(), 0);
  CloseArchive(archive);  // closing twice is refused, not freed twice
  EXPECT_EQ(AssetError(), NoArchiveGiven);
  AssetFile file;
  AssignAsset(file, "x");
  // After both closes nothing is registered, so no name is found.
  OpenAsset(file, 1);
  EXPECT_EQ(AssetError(), AssetNotFound);
}

TEST_F(AssetFileTest, CloseAllArchivesEmptiesTheRegistry) {
  WriteFile("a.zip", MakeZip({{"a", "1"}}));
  WriteFile("b.zip", MakeZip({{"b", "2"}}));
  ASSERT_NE(OpenArchive("a.zip", 0), nullptr);
  ASSERT_NE(OpenArchive("b.zip", 0), nullptr);
  // Every registered archive is closed at once, so their members vanish from lookup.
  CloseAllArchives();
  EXPECT_TRUE(RegisteredArchives().empty());
  EXPECT_FALSE(AssetExists("a"));
}

TEST_F(AssetFileTest, ConvenienceReadsFillVariablesInOrder) {
  std::string bytes;
  fixture::Put32(bytes, 0x11223344);
  fixture::Put32(bytes, 0xA0B0C0D0);
  fixture::Put32(bytes, 7);
  WriteFile("v.zip", MakeZip({{"v", bytes}}));
  ASSERT_NE(OpenArchive("v.zip", 0), nullptr);
  AssetFile file;
  AssignAsset(file, "v");
  // Record size 4 matches each 4-byte variable, and the values are filled in argument order from
  // consecutive records.
  OpenAsset(file, 4);
  std::uint32_t a = 0, b = 0;
  std::int32_t c = 0;
  ReadAssetValues(file, a, b, c);
  EXPECT_EQ(AssetError(), 0);
  EXPECT_EQ(a, 0x11223344u);
  EXPECT_EQ(b, 0xA0B0C0D0u);
  EXPECT_EQ(c, 7);
  // A record larger than the variable is refused rather than written past it.
  OpenAsset(file, 8);
  std::uint32_t small = 5;
  // An 8-byte record cannot fit a 4-byte variable, so nothing is read and the variable keeps 5.
  ReadAssetValues(file, small);
  EXPECT_EQ(AssetError(), BufferTooSmall);
  EXPECT_EQ(small, 5u);
}

TEST_F(AssetFileTest, UnsupportedMethodIsRefusedAndLeavesThePosition) {
  // Both entries declare 4 bytes under methods 9 and 12, which the reader does not decode.
  WriteFile("u.zip", MakeZip({{"nine", "data", 9, 0, 4}, {"twelve", "data", 12, 0, 4}}));
  ASSERT_NE(OpenArchive("u.zip", 0), nullptr);
  for (const char* name : {"nine", "twelve"}) {
    AssetFile file;
    AssignAsset(file, name);
    OpenAsset(file, 1);
    std::int32_t error = 0, got = -1;
    Read(file, 4, &error, &got);
    EXPECT_EQ(error, MethodNotSupported);
    // The refused read delivers 0 bytes and leaves the position at 0.
    EXPECT_EQ(got, 0);
    EXPECT_EQ(AssetPos(file), 0);
  }
}

}  // namespace
