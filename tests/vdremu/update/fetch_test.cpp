// Fetching and unpacking with stand-in wget and unzip on PATH: the argument
// vectors they get, hostile addresses and folder names that must stay plain
// arguments, archives with entries outside the target folder, and plain
// HTTP in an update.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "framework/paths/paths.h"
#include "tests/vdremu/update/update_fixture.h"

namespace vd::test {
namespace {

// Writes a 16-bit value low byte first, as ZIP fields are stored; put32 writes the low half, then
// the high half, so 0x04034b50 becomes the bytes 50 4b 03 04.
void put16(std::string& s, uint32_t v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); }
void put32(std::string& s, uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); }

struct ZipEntry {
  std::string name;
  uint32_t mode = 0100644;  // a plain file; 0120777 a link
};

// A stored ZIP archive of empty entries: only the names and modes matter.
std::string zip_of(const std::vector<ZipEntry>& entries) {
  // local gathers each entry's local header and name, central gathers the central directory;
  // offset records where each local header starts so its central record can point back to it.
  std::string local, central;
  for (const ZipEntry& e : entries) {
    const uint32_t offset = static_cast<uint32_t>(local.size());
    // Local header: signature, version 20, no flags, method 0 (stored), zero time and date, then
    // zero CRC and sizes because every entry is empty, the name length and no extra field.
    put32(local, 0x04034b50), put16(local, 20), put16(local, 0), put16(local, 0), put32(local, 0);
    put32(local, 0), put32(local, 0), put32(local, 0), put16(local, e.name.size()), put16(local, 0);
    local += e.name;
    // Central record made by a Unix host (upper byte 3), so the mode shifted into the high half of
    // the external attributes is what unzip reads as permissions; a mode of 0120777 is how a link
    // gets in.
    put32(central, 0x02014b50), put16(central, 0x031E), put16(central, 20), put16(central, 0), put16(central, 0);
    put32(central, 0), put32(central, 0), put32(central, 0), put32(central, 0);
    put16(central, e.name.size()), put16(central, 0), put16(central, 0), put16(central, 0), put16(central, 0);
    put32(central, e.mode << 16), put32(central, offset);
    central += e.name;
  }
  // The central directory follows the locals directly, so the end record gives its offset as
  // local.size(); the entry count appears twice (on this disk, in total).
  std::string out = local + central;
  put32(out, 0x06054b50), put16(out, 0), put16(out, 0), put16(out, entries.size()), put16(out, entries.size());
  put32(out, central.size()), put32(out, local.size()), put16(out, 0);
  return out;
}

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string read_text(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Fetch : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    bin_ = dir_ + "bin/";
    std::filesystem::create_directories(bin_);
    // Each stand-in writes its arguments, one a line, and the TZ it saw.
    stand_in("wget", "printf '%s\\n' \"$@\" > \"$STANDIN_LOG\"\n[ -n \"$STANDIN_RC\" ] && exit \"$STANDIN_RC\"\n"
                     "cp \"$STANDIN_PAYLOAD\" \"$4\"\n");
    stand_in("unzip", "printf '%s\\n' \"$@\" > \"$STANDIN_LOG\"\necho \"TZ=$TZ\" >> \"$STANDIN_LOG\"\n");
    ::setenv("PATH", (bin_ + ":" + saved_path_).c_str(), 1);
    ::setenv("STANDIN_LOG", (dir_ + "args.txt").c_str(), 1);
    ::unsetenv("STANDIN_RC");
  }
  void TearDown() override {
    ::unsetenv("STANDIN_LOG");
    ::unsetenv("STANDIN_PAYLOAD");
    ::unsetenv("STANDIN_RC");
    UpdateTest::TearDown();
  }
  // The shebang and mode 0755 make the script executable through a PATH lookup.
  void stand_in(const std::string& name, const std::string& body) {
    std::ofstream(bin_ + name) << "#!/bin/sh\n" << body;
    ::chmod((bin_ + name).c_str(), 0755);
  }
  std::string args() { return read_text(dir_ + "args.txt"); }
  std::string bin_;
};

// Each address must arrive as exactly one log line, meaning one argv element. The PWNED files
// would only appear if a shell had read the text, and the "-O/..." address must not be taken as an
// option.
TEST_F(Fetch, AddressesReachWgetAsOneArgument) {
  start_db({});
  std::ofstream(dir_ + "payload") << "continut";
  ::setenv("STANDIN_PAYLOAD", (dir_ + "payload").c_str(), 1);
  for (const std::string& address : std::vector<std::string>{
           "http://exemplu.ro/p.UPD", "https://h.ro/a b;touch " + dir_ + "PWNED1 #", "http://h.ro/$(touch " + dir_ +
        "PWNED2)`touch " + dir_ + "PWNED3`&& rm -rf ~ |x'\"", "https://h.ro/-O/etc/passwd"}) {
    const std::string target = dir_ + "tmp/P.UPD";
    std::string error = "?";
    EXPECT_TRUE(vdremu::UP_DOWNL_UPACK(address, target, "", error)) << address << ": " << error;
    EXPECT_EQ(args(), "-q\n" + address + "\n-O\n" + target + "\n") << address;
    EXPECT_EQ(read_text(target), "continut");
  }
  for (const char* planted : {"PWNED1", "PWNED2", "PWNED3"})
    EXPECT_FALSE(std::filesystem::exists(dir_ + planted)) << planted;
  // A failed fetch leaves no half file.
  ::setenv("STANDIN_RC", "8", 1);
  std::string error;
  EXPECT_FALSE(vdremu::UP_DOWNL_UPACK("http://exemplu.ro/p.UPD", dir_ + "tmp/Q.UPD", "", error));
  EXPECT_EQ(error, "Nu se poate descarca pachetul update !");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "tmp/Q.UPD"));
  // A plain local path is checked for existence; the error quotes the path cut to 55 characters.
  EXPECT_FALSE(vdremu::UP_DOWNL_UPACK(dir_ + "nu-exista.UPD", dir_ + "tmp/Q.UPD", "", error));
  EXPECT_EQ(error, "Fisier inexistent: " + (dir_ + "nu-exista.UPD").substr(0, 55));
  // An old target that cannot go (here a folder with a file in it) stops the fetch.
  std::filesystem::create_directories(dir_ + "tmp/R.UPD/x");
  std::filesystem::remove(dir_ + "args.txt");
  ::unsetenv("STANDIN_RC");
  EXPECT_FALSE(vdremu::UP_DOWNL_UPACK("http://exemplu.ro/p.UPD", dir_ + "tmp/R.UPD", "", error));
  EXPECT_EQ(error, "Fisierul destinatie vech nu poate fi sters!");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "args.txt")) << "nothing fetched";
}

// Goes through the interpreter: ERRTXT is passed by reference and the empty third argument takes
// the default, which unpacks. The archive is copied to tmp/UP__PACK__.ZIP, handed to unzip with -o
// and -d folder, and erased afterwards.
TEST_F(Fetch, UnzipGetsTheFolderAsOneArgument) {
  start_db({});
  // "b..c.txt" holds ".." inside a name rather than as a path part, so this archive must pass the
  // outside-the-folder check.
  std::ofstream(dir_ + "a.zip", std::ios::binary) << zip_of({{"x/"}, {"x/a.txt"}, {"b..c.txt"}});
  for (const std::string& folder : {dir_ + "dest", dir_ + "d e; touch " + dir_ + "PWNED 'q' \"r\" $(id)"}) {
    std::string error = "?";
    rt().make_public("ERRTXT");
    rt().assign("ERRTXT", xb::Value(""));
    rt().make_public("SRC");
    rt().assign("SRC", xb::Value(dir_ + "a.zip"));
    rt().make_public("DST");
    rt().assign("DST", xb::Value(folder));
    // Through the registered name, unpacking by default.
    EXPECT_TRUE(rt().eval("UP_DOWNL_UPACK(SRC, DST, , @ERRTXT)").logical()) << rt().eval("ERRTXT").str();
    const std::string archive = dir_ + "tmp/UP__PACK__.ZIP";
    EXPECT_EQ(args(), "-o\n" + archive + "\n-d\n" + folder + "\nTZ=GMT+2\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << "the folder is made first";
    EXPECT_FALSE(std::filesystem::exists(archive)) << "the archive is erased";
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "PWNED"));
}

// Unzip's talk goes nowhere: the screen belongs to the program.
TEST_F(Fetch, UnzipSaysNothingOnTheScreen) {
  start_db({});
  stand_in("unzip", "echo '  inflating: x/a.txt'\necho 'caution: excluded' >&2\n");
  std::ofstream(dir_ + "a.zip", std::ios::binary) << zip_of({{"a.txt"}});
  const std::string screen = dir_ + "screen.txt";
  // Buffers are flushed before descriptors 1 and 2 are redirected, so earlier output does not land
  // in the capture file. The saved duplicates restore the real streams afterwards.
  std::fflush(stdout), std::fflush(stderr);
  const int out = ::dup(1), err = ::dup(2);
  const int file = ::open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, 1), ::dup2(file, 2), ::close(file);
  std::string error;
  const bool done = vdremu::UP_DOWNL_UPACK(dir_ + "a.zip", dir_ + "dest", "u", error);
  ::dup2(out, 1), ::dup2(err, 2), ::close(out), ::close(err);
  EXPECT_TRUE(done) << error;
  EXPECT_EQ(read_text(screen), "");
}

// A folder of the site whose name holds "*" or "?" is a folder like any other.
TEST_F(Fetch, APackageInAFolderNamedWithPatternCharactersIsFound) {
  start_db({});
  // Names with glob characters must be used literally; if they were expanded as patterns,
  // "[a-z]*?" could match nothing or another folder.
  for (const std::string folder : {"pachete*", "versiunea ?", "[a-z]*?"}) {
    SCOPED_TRACE(folder);
    std::filesystem::create_directories(dir_ + folder);
    std::ofstream(dir_ + folder + "/P.UPD") << "continut";
    std::string error;
    EXPECT_TRUE(vdremu::UP_DOWNL_UPACK(dir_ + folder + "/P.UPD", dir_ + "tmp/P.UPD", "", error)) << error;
    EXPECT_EQ(read_text(dir_ + "tmp/P.UPD"), "continut");
  }
}

// The real unzip, where the machine has one, into a folder whose name a
// shell would split.
TEST_F(Fetch, TheRealUnzipUnpacksIntoAnAwkwardFolder) {
  ::setenv("PATH", saved_path_.c_str(), 1);
  // Only the test's own PATH is searched; without a real unzip the test is skipped rather than
  // failed.
  if (vd::H_FILEONPATH("unzip").empty()) GTEST_SKIP() << "no unzip here";
  start_db({});
  std::ofstream(dir_ + "a.zip", std::ios::binary) << zip_of({{"sub/"}, {"sub/gol.txt"}, {"b.txt"}});
  const std::string folder = dir_ + "tinta; cu spatii $(x)";
  std::string error;
  EXPECT_TRUE(vdremu::UP_DOWNL_UPACK(dir_ + "a.zip", folder, "u", error)) << error;
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/sub/gol.txt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/b.txt"));
}

// Each case has an entry that escapes the folder: a parent step, an absolute path, a nested climb,
// backslash separators, a drive prefix, a link mode, or "a/.." resolving to the folder itself. One
// such entry refuses the whole archive, and the missing log shows the check runs before unzip
// starts.
TEST_F(Fetch, ArchivesReachingOutsideTheFolderAreRefused) {
  start_db({});
  const std::vector<std::vector<ZipEntry>> bad = {
      {{"ok.txt"}, {"../evil.txt"}}, {{"/etc/cron.d/x"}}, {{"a/../../b"}}, {{"a\\..\\..\\b"}},
      {{"C:evil"}}, {{"link", 0120777}}, {{"a/.."}}};
  for (const auto& entries : bad) {
    std::ofstream(dir_ + "bad.zip", std::ios::binary) << zip_of(entries);
    std::filesystem::remove(dir_ + "args.txt");
    std::string error;
    EXPECT_FALSE(vdremu::UP_DOWNL_UPACK(dir_ + "bad.zip", dir_ + "dest", "u", error)) << entries.back().name;
    EXPECT_NE(error.find("in afara catalogului destinatie"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "args.txt")) << "unzip never ran for " << entries.back().name;
  }
  // Bytes that do not parse as a ZIP are refused with an "Arhiva eronata: " message before unzip
  // runs.
  std::ofstream(dir_ + "bad.zip", std::ios::binary) << "nu este o arhiva";
  std::string error;
  EXPECT_FALSE(vdremu::UP_DOWNL_UPACK(dir_ + "bad.zip", dir_ + "dest", "u", error));
  EXPECT_EQ(error.substr(0, 16), "Arhiva eronata: ");
  // Without unzip on PATH.
  std::filesystem::remove(bin_ + "unzip");
  ::setenv("PATH", bin_.c_str(), 1);
  std::ofstream(dir_ + "a.zip", std::ios::binary) << zip_of({{"a.txt"}});
  EXPECT_FALSE(vdremu::UP_DOWNL_UPACK(dir_ + "a.zip", dir_ + "dest", "u", error));
  EXPECT_EQ(error, "Programul unzip nu este accesibil");
}

TEST_F(Fetch, PlainHttpRunsOnlyWhereTheParametersAllowIt) {
  const std::string text = package_text("V 8.E0.4", "V 8.E0.5", "RAN_UPDATE = UPDATE[\"UPD_LINK\"]");
  std::ofstream(dir_ + "payload", std::ios::binary) << vdremu::pack_update_text(text);
  for (const bool allowed : {false, true}) {
    if (allowed) {
      TearDown();
      SetUp();
      std::ofstream(dir_ + "payload", std::ios::binary) << vdremu::pack_update_text(text);
    }
    UpdateDb d;
    if (allowed) d.params = "[UPDATE]\r\nHTTP = \"DA\"\r\n";
    start_db(d);
    ::setenv("STANDIN_PAYLOAD", (dir_ + "payload").c_str(), 1);
    rt().make_public("RAN_UPDATE");
    rt().assign("RAN_UPDATE", xb::Value(""));
    run_update("http://oglinda.ro/upd", {2, 1});
    // The package name comes from the product and version, e.g. "vDREMA" and "V 8.E0.4" give
    // VDREM8E.UPD, and it is joined to the address with a "/".
    const std::string link = "http://oglinda.ro/upd/VDREM8E.UPD";  // the "/" added
    EXPECT_EQ(rt().eval("RAN_UPDATE").str(), allowed ? link : "") << all_messages();
    EXPECT_EQ(std::filesystem::exists(dir_ + "args.txt"), allowed) << "wget runs only when allowed";
    if (allowed) {
      // Fetched under the station's code (none here) into the shared TMP.
      EXPECT_EQ(args(), "-q\n" + link + "\n-O\n" + dir_ + "tmp/VDREM8E_.UPD\n");
    } else {
      EXPECT_NE(all_messages().find("nu este sigura (http)"), std::string::npos) << all_messages();
    }
  }
}

}  // namespace
}  // namespace vd::test
