// Info-ZIP unzip judges the archives we write: it must accept every archive
// (unzip -t), give back every member's bytes (unzip -p) and report the
// method and implode variant we asked for (unzip -Z -v). unzip has its own
// shrink and implode decoders, so this checks our encoders against a reader
// we did not write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sample_data.h"
#include "ziplib/zip_writer.h"

// Passed to posix_spawn so that unzip runs with this process's environment.
extern char** environ;

namespace {

using ziplib::Method;
using ziplib_test::Bytes;

// ExitCode stays -1 when the pipe or the spawn fails or when the child does not exit normally (for
// example on a signal), so a failed run never looks like unzip's exit code 0.
struct RunResult {
  int ExitCode = -1;
  std::string Output;  // standard output; standard error goes to the test log
};

// Runs a program directly (no shell, so no file name is ever interpreted)
// and collects its standard output.
RunResult RunProgram(const std::vector<std::string>& args) {
  RunResult result;
  int fds[2];
  // Without a pipe nothing is spawned, and the result has ExitCode -1 and empty Output.
  if (pipe(fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, standard output becomes the pipe's write end. Both original descriptors are then
  // closed there, so that the child holds only that one copy of the write end.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  // posix_spawn takes char* const[]. The strings in args outlive the call, so their buffers stay
  // valid.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so args[0] must be the path to the program file itself.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed before reading. Otherwise read never returns
  // 0 and the loop below never ends, even after the child exits.
  close(fds[1]);
  char buffer[65536];
  // The loop reads to end of file before waitpid, so a child that writes more than the pipe holds
  // is never left blocked on a full pipe.
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.Output.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  // If the spawn failed, the read above saw end of file at once, and ExitCode stays -1.
  if (spawned != 0) return result;
  int status = 0;
  // WEXITSTATUS is read only for a normal exit. A signal leaves ExitCode at -1.
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  return result;
}

class TempDir {
 public:
  // mkdtemp replaces the XXXXXX in place. If it fails, Path stays empty and the destructor skips
  // rmdir.
  TempDir() {
    char pattern[] = "/tmp/ziplib_oracle_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made != nullptr) Path = made;
  }
  ~TempDir() {
    // Only the files handed out by File are removed. rmdir fails if anything else was left in the
    // directory.
    for (const std::string& file : Files) std::remove(file.c_str());
    if (!Path.empty()) rmdir(Path.c_str());
  }
  std::string File(const std::string& name) {
    Files.push_back(Path + "/" + name);
    return Files.back();
  }
  std::string Path;
  std::vector<std::string> Files;
};

// Used both as argv[0] and in access(X_OK), so it must name the program file.
const std::string Unzip = QV_UNZIP;

std::string WriteToTemp(const ziplib::ZipArchive& archive, TempDir& dir) {
  const std::string path = dir.File("test.zip");
  std::string error;
  // EXPECT rather than ASSERT: the path is returned anyway, and the unzip checks that follow fail
  // too.
  EXPECT_TRUE(ziplib::WriteArchiveFile(archive, path, error)) << error;
  return path;
}

void ExpectUnzipAccepts(const std::string& path) {
  // -qq silences unzip, so only the exit code is judged.
  const RunResult test = RunProgram({Unzip, "-t", "-qq", path});
  EXPECT_EQ(test.ExitCode, 0) << "unzip -t failed on " << path;
}

void ExpectUnzipReturns(const std::string& path, const std::string& name, const Bytes& data) {
  const RunResult extract = RunProgram({Unzip, "-p", path, name});
  // An ASSERT here returns only from this helper. A failing member is reported, and the caller
  // goes on to the next member.
  ASSERT_EQ(extract.ExitCode, 0) << name;
  // The sizes are compared first because std::equal with three iterators reads data.size() chars
  // from Output.
  ASSERT_EQ(extract.Output.size(), data.size()) << name;
  EXPECT_TRUE(std::equal(data.begin(), data.end(), extract.Output.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
      << name << " differs";
}

// unzip -Z -v aligns its values with runs of spaces.
std::string CollapseSpaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A space is kept only if the text kept so far does not end in one. So "method:    none"
    // becomes "method: none", and a leading run keeps one space. Reported strings are written with
    // single spaces.
    if (c != ' ' || out.empty() || out.back() != ' ') out.push_back(c);
  }
  return out;
}

struct Variant {
  const char* Label;
  Method CompressionMethod;
  // Passed unchanged to AddMember.
  std::uint16_t Flags;
  // What unzip -Z -v must say about the members.
  std::vector<std::string> Reported;
};

// GoogleTest prints a parameter through this, showing its label instead of raw bytes.
void PrintTo(const Variant& v, std::ostream* os) { *os << v.Label; }

class UnzipOracle : public testing::TestWithParam<Variant> {};

TEST_P(UnzipOracle, AcceptsEveryMemberAndGivesBackItsBytes) {
  // A missing or non-executable unzip fails the test rather than skipping it.
  ASSERT_EQ(access(Unzip.c_str(), X_OK), 0) << "Info-ZIP unzip is needed: run scripts/setup";
  const Variant& variant = GetParam();
  const auto samples = ziplib_test::StandardSamples();
  ziplib::ZipArchive archive;
  for (const auto& sample : samples) {
    std::string error;
    ASSERT_TRUE(ziplib::AddMember(archive, sample.Name, sample.Data, variant.CompressionMethod,
                                  variant.Flags, error))
        << error;
  }
  TempDir dir;
  const std::string path = WriteToTemp(archive, dir);
  ExpectUnzipAccepts(path);
  for (const auto& sample : samples) ExpectUnzipReturns(path, sample.Name, sample.Data);

  // One member's report is enough, because every member of this archive was added with the same
  // method and flags.
  const RunResult info = RunProgram({Unzip, "-Z", "-v", path, "random.bin"});
  ASSERT_EQ(info.ExitCode, 0);
  const std::string report = CollapseSpaces(info.Output);
  for (const std::string& text : variant.Reported) {
    EXPECT_NE(report.find(text), std::string::npos) << "unzip -Z -v lacks: " << text << "\n"
                                                    << info.Output;
  }
}

// The name generator uses Label, so each label must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Methods, UnzipOracle,
    testing::Values(
        Variant{"Stored", Method::Stored, 0, {"compression method: none (stored)"}},
        Variant{"Shrunk", Method::Shrunk, 0, {"compression method: shrunk"}},
        Variant{"Deflated", Method::Deflated, 0, {"compression method: deflated"}},
        Variant{"Imploded4KTwoTrees", Method::Imploded, 0,
                {"size of sliding dictionary (implosion): 4K",
                 "number of Shannon-Fano trees (implosion): 2"}},
        Variant{"Imploded8KTwoTrees", Method::Imploded, ziplib::ImplodeLargeDictionary,
                {"size of sliding dictionary (implosion): 8K",
                 "number of Shannon-Fano trees (implosion): 2"}},
        Variant{"Imploded4KThreeTrees", Method::Imploded, ziplib::ImplodeLiteralTree,
                {"size of sliding dictionary (implosion): 4K",
                 "number of Shannon-Fano trees (implosion): 3"}},
        Variant{"Imploded8KThreeTrees", Method::Imploded,
                ziplib::ImplodeLargeDictionary | ziplib::ImplodeLiteralTree,
                {"size of sliding dictionary (implosion): 8K",
                 "number of Shannon-Fano trees (implosion): 3"}}),
    [](const testing::TestParamInfo<Variant>& info) { return std::string(info.param.Label); });

// The forge's case: one archive mixing every method, names given with "\"
// stored with "/", members found by those names in archive order.
TEST(UnzipOracleArchive, MixedMethodsKeepOrderAndSeparators) {
  ASSERT_EQ(access(Unzip.c_str(), X_OK), 0) << "Info-ZIP unzip is needed: run scripts/setup";
  struct Entry {
    const char* GivenName;
    const char* StoredName;
    Method CompressionMethod;
    std::uint16_t Flags;
    Bytes Data;
  };
  // The GivenName passed to AddMember may use "\". unzip must list and extract the member under
  // StoredName.
  const std::vector<Entry> entries = {
      {"fly\\land.pcx", "fly/land.pcx", Method::Imploded, ziplib::ImplodeLargeDictionary,
       ziplib_test::Picture(256, 256)},
      {"fly\\sky.vrk", "fly/sky.vrk", Method::Shrunk, 0, ziplib_test::Picture(640, 100)},
      {"tunnel.v3d", "tunnel.v3d", Method::Deflated, 0, ziplib_test::Text(5000)},
      {"a/b/c/raw.bin", "a/b/c/raw.bin", Method::Stored, 0, ziplib_test::RandomBytes(999, 3)},
      {"water.pcx", "water.pcx", Method::Imploded,
       ziplib::ImplodeLargeDictionary | ziplib::ImplodeLiteralTree, ziplib_test::Text(70000)},
  };
  ziplib::ZipArchive archive;
  for (const Entry& e : entries) {
    std::string error;
    ASSERT_TRUE(ziplib::AddMember(archive, e.GivenName, e.Data, e.CompressionMethod, e.Flags,
                                  error))
        << error;
  }
  TempDir dir;
  const std::string path = WriteToTemp(archive, dir);
  ExpectUnzipAccepts(path);

  std::string expectedListing;
  for (const Entry& e : entries) expectedListing += std::string(e.StoredName) + "\n";
  // -Z1 prints one name per line in archive order. Exact equality therefore checks both the order
  // and the "/" separators.
  EXPECT_EQ(RunProgram({Unzip, "-Z1", path}).Output, expectedListing);
  for (const Entry& e : entries) ExpectUnzipReturns(path, e.StoredName, e.Data);
}

// Incompressible data fills the shrink table within a few kilobytes, so a
// large member goes through many partial clears, and text after random data
// runs on a table whose survivors came from the random part.
TEST(UnzipOracleArchive, ShrinkThroughRepeatedPartialClears) {
  ASSERT_EQ(access(Unzip.c_str(), X_OK), 0) << "Info-ZIP unzip is needed: run scripts/setup";
  // 300000 random bytes followed by 200000 bytes of text, so the text is shrunk with a table
  // filled during the random part.
  Bytes data = ziplib_test::RandomBytes(300000, 99);
  const Bytes text = ziplib_test::Text(200000);
  data.insert(data.end(), text.begin(), text.end());

  ziplib::ShrinkStats stats;
  const Bytes shrunk = ziplib::Shrink(data, &stats);
  // Together with the 13-bit width below, this shows the table filled up and was partly cleared at
  // least ten times.
  EXPECT_GE(stats.PartialClears, 10);
  EXPECT_EQ(stats.CodeWidth, 13);

  ziplib::ZipArchive archive;
  std::string error;
  ASSERT_TRUE(ziplib::AddMember(archive, "cleared.bin", data, Method::Shrunk, 0, error)) << error;
  // AddMember's stream equals the standalone Shrink output, so the stream that unzip decodes is
  // the one whose stats were checked.
  EXPECT_EQ(archive.Members[0].Compressed, shrunk);
  TempDir dir;
  const std::string path = WriteToTemp(archive, dir);
  ExpectUnzipAccepts(path);
  ExpectUnzipReturns(path, "cleared.bin", data);
}

}  // namespace
