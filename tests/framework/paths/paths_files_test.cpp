// Files and folders on disk: tests of existence, folder creation and
// removal, tree listing, the search on PATH, copies, rights, program kinds,
// the folder stack and the program's name from the applications table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/data/textfile.h"
#include "framework/paths/paths.h"
#include "framework/session/vsolbeg.h"
#include "tests/framework/data/catalog_fixture.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::S;
using test::show;
using test::TempDir;
using xb::Value;

// Writes the text in binary mode and replaces any earlier content. The temporary stream closes at
// the end of the statement, so the file is complete before the next line reads it. The default
// text of one byte gives a file that exists and is not empty.
void write_file(const std::string& path, const std::string& text = "x") {
  std::ofstream(path, std::ios::binary) << text;
}

// The umask can only be read by setting it, so it is set to 0 and put straight back. The returned
// mask feeds the expected rights below; for example, a mask of 022 turns 0770 into 0750.
mode_t process_umask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

// Returns the inode change time. chmod marks it for update even when the bits stay the same, so
// equal times before and after a call show that no chmod happened. st is zeroed so that a failed
// stat gives zero times instead of garbage.
struct timespec change_time(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ctim;
}

TEST(PathFiles, ExistenceKindsAndFolderCreation) {
  TempDir t;
  write_file(t.path("a.dbf"));
  fs::create_directory(t.path("sub dir"));
  // Each path comes with the kind that H_FDEXIST should give: F for a file, D for a folder, and
  // empty for a missing path, a pattern, an empty text or an invalid path. The same letter decides
  // what H_ISDIR and H_FILEEX should answer.
  struct {
    std::string path;
    const char* kind;
  } cases[] = {
      {t.path("a.dbf"), "F"},     {t.path("sub dir"), "D"},  {t.path("sub dir/"), "D"},
      {t.path("lipsa"), ""},      {t.path("a*.dbf"), ""},    {"", ""},
      {"/" + t.path("a.dbf"), ""},  // two leading separators: invalid
  };
  // env.call runs each function by name through the script side, so every case also checks that
  // the script entry agrees with the C++ one.
  test::ScriptEnv env;
  for (const auto& c : cases) {
    EXPECT_EQ(H_FDEXIST(c.path), c.kind) << c.path;
    // A trailing separator still counts as a folder for H_ISDIR, while H_FILEEX is true only for
    // kind F.
    EXPECT_EQ(show(env.call("H_ISDIR", {S(c.path)})), std::string(c.kind) == "D" ? ".T." : ".F.") << c.path;
    EXPECT_EQ(show(env.call("H_FILEEX", {S(c.path)})), std::string(c.kind) == "F" ? ".T." : ".F.") << c.path;
  }
  // The path mixes a space, a '..' step and several missing levels. The test only requires that
  // n1/n3/n4 exists afterwards.
  const std::string deep = t.path("n1/n 2/../n3/n4");
  EXPECT_TRUE(H_MD(deep));
  EXPECT_TRUE(fs::is_directory(t.path("n1/n3/n4")));
  // A new folder gets 0770 filtered through the umask; with a mask of 022 that is 0750.
  EXPECT_EQ(H_RATTRIB(t.path("n1/n3/n4")), static_cast<int>(0770 & ~process_umask()));
  EXPECT_TRUE(H_MD(deep)) << "an existing folder is success";
  EXPECT_FALSE(H_MD(t.path("a.dbf/x"))) << "a file stands in the way";
  EXPECT_FALSE(H_MD(t.path("bad*name")));
  // There are enough '..' steps to climb above the root from the working folder. X_DELTREE gets
  // the same path and must refuse it too.
  const std::string climb = "../../../../../../../../../../../../../../../../x";
  EXPECT_FALSE(H_MD(climb)) << "a relative path above the root is refused, not fatal";
  EXPECT_FALSE(X_DELTREE(climb));
  // Removal works only on an empty folder: n4 is empty, n1 still holds n3, and a plain file is
  // refused.
  EXPECT_TRUE(H_DIRREMOVE(t.path("n1/n3/n4")));
  EXPECT_FALSE(H_DIRREMOVE(t.path("n1"))) << "not empty";
  EXPECT_FALSE(H_DIRREMOVE(t.path("a.dbf")));
}

TEST(PathFiles, DeleteTreeNeverFollowsLinks) {
  // outside holds a file that must survive. Links to outside from within t are the only way a tree
  // deletion could reach that file.
  TempDir t, outside;
  write_file(outside.path("pastrat.txt"));
  fs::create_directories(t.path("arbore/sub"));
  write_file(t.path("arbore/sub/f.txt"));
  write_file(t.path("arbore/ro.txt"));
  ::chmod(t.path("arbore/ro.txt").c_str(), 0444);
  // One link lies inside the tree that will be deleted; the other is handed directly to X_DELTREE
  // as the target.
  fs::create_directory_symlink(outside.dir(), t.path("arbore/legatura"));
  fs::create_directory_symlink(outside.dir(), t.path("legatura"));
  write_file(t.path("fisier.txt"));

  // X_DELTREE removes only real folders. A file, a link to a folder, a pattern and the root are
  // refused, while a path that does not exist counts as success.
  EXPECT_FALSE(X_DELTREE(t.path("fisier.txt")));
  EXPECT_TRUE(fs::exists(t.path("fisier.txt"))) << "a file is not removed";
  EXPECT_FALSE(X_DELTREE(t.path("legatura")));
  EXPECT_TRUE(fs::exists(outside.path("pastrat.txt"))) << "a link given as the folder is not entered";
  EXPECT_FALSE(X_DELTREE(t.path("ar*")));
  EXPECT_FALSE(X_DELTREE("/"));
  EXPECT_TRUE(X_DELTREE(t.path("nu-exista")));

  test::ScriptEnv env;
  // Through the script side, with a trailing separator, the whole tree goes, including the
  // read-only file and the inner link, but the link's target stays.
  EXPECT_EQ(show(env.call("X_DELTREE", {S(t.path("arbore/"))})), ".T.");
  EXPECT_FALSE(fs::exists(t.path("arbore")));
  EXPECT_TRUE(fs::exists(outside.path("pastrat.txt"))) << "a link inside the tree is removed as a link";
}

TEST(PathFiles, TreeListingAndSearchOnPath) {
  TempDir t;
  fs::create_directories(t.path("b/c"));
  fs::create_directory(t.path("a"));
  write_file(t.path("z.txt"), "12345");
  write_file(t.path("m.txt"));
  write_file(t.path("b/c/f.dbf"));
  write_file(t.path("b/.ascuns"));
  fs::create_directory_symlink(t.dir(), t.path("b/bucla"));  // a loop if followed
  std::vector<std::string> got;
  // t.dir() ends in a separator, so the substring starts at the entry's name. Each row becomes a
  // relative path plus attribute letters, which keeps the expectation independent of where the
  // temp folder lies.
  for (const DirRow& r : H_DIRREC(t.dir())) got.push_back(r.path.substr(t.dir().size()) + "|" + r.attributes);
  // Within a folder, files come before folders, each group in name order, and b's contents follow
  // the top-level folder rows. The dot file carries H besides A, and the looping link is listed as
  // a plain entry and not entered.
  EXPECT_EQ(got, (std::vector<std::string>{"m.txt|A", "z.txt|A", "a|D", "b|D", "b/.ascuns|HA", "b/bucla|A",
                                           "b/c|D", "b/c/f.dbf|A"}));
  test::ScriptEnv env;
  Value rows = env.call("H_DIRREC", {S(t.dir())});
  ASSERT_TRUE(rows.is_array());
  // Row 1 is z.txt, the second file in name order. Its columns are the full path, the size (5,
  // from the five bytes written), a date and an eight-character text.
  const Value& z = rows.arr()[1];
  EXPECT_EQ(show(z.arr()[0]), "\"" + t.path("z.txt") + "\"");
  EXPECT_EQ(show(z.arr()[1]), "5");
  EXPECT_TRUE(z.arr()[2].is_date());
  EXPECT_EQ(z.arr()[3].str().size(), 8u);
  // A missing folder gives an empty array, shown as {}.
  EXPECT_EQ(show(env.call("H_DIRREC", {S(t.path("lipsa"))})), "{}");
  // The pattern matches only the folder's own m.txt and z.txt, so there are two rows.
  Value listed = env.call("H_DIRECTORY", {S(t.path("*.txt"))});
  ASSERT_TRUE(listed.is_array());
  EXPECT_EQ(listed.arr().size(), 2u);

  fs::create_directories(t.path("p1"));
  fs::create_directories(t.path("p2"));
  write_file(t.path("p2/unealta"));
  write_file(t.path("p2/.ascuns"));
  // PATH is saved, then set to p1, an empty entry and p2. unealta exists only in p2, so the search
  // must pass both earlier entries to find it.
  const char* old = std::getenv("PATH");
  std::string saved = old ? old : "";
  ::setenv("PATH", (t.path("p1") + "::" + t.path("p2")).c_str(), 1);
  EXPECT_EQ(H_FILEONPATH("unealta"), t.path("p2/unealta"));
  EXPECT_EQ(H_FILEONPATH(".ascuns"), t.path("p2/.ascuns"));
  // An absolute name is returned as it is when the file exists.
  EXPECT_EQ(H_FILEONPATH(t.path("m.txt")), t.path("m.txt"));
  EXPECT_EQ(H_FILEONPATH("lipsa"), "");
  EXPECT_EQ(H_FILEONPATH("p1/unealta"), "") << "a name with a folder is not searched for";
  ::setenv("PATH", saved.c_str(), 1);
}

TEST(PathFiles, RightsCopiesAndProgramKinds) {
  TempDir t;
  const mode_t mask = process_umask();
  write_file(t.path("f.txt"), "continut");
  ::chmod(t.path("f.txt").c_str(), 0600);
  // H_HFDATTRIB adds the group bits 0660 allows under the umask and keeps the existing ones: 0600
  // with mask 022 gives 0600 | 0640 = 0640.
  EXPECT_TRUE(H_HFDATTRIB(t.path("f.txt")));
  EXPECT_EQ(H_RATTRIB(t.path("f.txt")), static_cast<int>(0600 | (0660 & ~mask)));
  // The second call finds the rights already there. The unchanged change time proves that it made
  // no chmod call.
  struct timespec before = change_time(t.path("f.txt"));
  EXPECT_TRUE(H_HFDATTRIB(t.path("f.txt")));
  struct timespec after = change_time(t.path("f.txt"));
  EXPECT_TRUE(before.tv_sec == after.tv_sec && before.tv_nsec == after.tv_nsec)
      << "rights already there: no change is made";
  // Folders are widened with 0770 instead: 0700 with mask 022 gives 0700 | 0750 = 0750.
  fs::create_directory(t.path("d"));
  ::chmod(t.path("d").c_str(), 0700);
  EXPECT_TRUE(H_HFDATTRIB(t.path("d")));
  EXPECT_EQ(H_RATTRIB(t.path("d")), static_cast<int>(0700 | (0770 & ~mask)));
  EXPECT_FALSE(H_HFDATTRIB(t.path("lipsa")));
  // For a named pipe, H_HFDATTRIB reports false and the pipe keeps its 0600.
  ASSERT_EQ(::mkfifo(t.path("teava").c_str(), 0600), 0);
  EXPECT_FALSE(H_HFDATTRIB(t.path("teava")));
  EXPECT_EQ(H_RATTRIB(t.path("teava")), 0600) << "a pipe or a device keeps its rights";
  // Both H_RATTRIB and H_CHMOD answer -1 for a missing path. H_CHMOD returns 0 on success and sets
  // exactly the bits it is given.
  EXPECT_EQ(H_RATTRIB(t.path("lipsa")), -1);
  EXPECT_EQ(H_CHMOD(t.path("lipsa"), 0600), -1);
  EXPECT_EQ(H_CHMOD(t.path("f.txt"), 0640), 0);
  EXPECT_EQ(H_RATTRIB(t.path("f.txt")), 0640);

  test::ScriptEnv env;
  // The copy must keep the content. Its rights must include the shared group bits, whatever else
  // they carry, so the check masks with 0660 & ~mask.
  EXPECT_EQ(show(env.call("H_COPYFILE", {S(t.path("f.txt")), S(t.path("copie.txt"))})), ".T.");
  std::ifstream in(t.path("copie.txt"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "continut");
  EXPECT_EQ(H_RATTRIB(t.path("copie.txt")) & static_cast<int>(0660 & ~mask), static_cast<int>(0660 & ~mask));
  // A missing source fails, and so does a destination inside a folder that does not exist.
  EXPECT_EQ(show(env.call("H_COPYFILE", {S(t.path("lipsa")), S(t.path("c2.txt"))})), ".F.");
  EXPECT_EQ(show(env.call("H_COPYFILE", {S(t.path("f.txt")), S(t.path("nu/exista/c.txt"))})), ".F.");

  // MZ, then 60 zero bytes, so the text starts 62 bytes into the file.
  std::string pe = "MZ" + std::string(60, '\0') + "This program cannot be run in DOS mode.";
  // Each file's bytes come with the kind letter H_PROGTYPE should give. late.exe places the text
  // much later and without the final full stop, and gets D. An ELF start gives L. A script, an
  // empty file and a missing file give U.
  struct {
    const char* name;
    std::string bytes;
    const char* kind;
  } programs[] = {
      {"win.exe", pe, "W"},
      {"dos.exe", "MZ" + std::string(200, 'x'), "D"},
      {"late.exe", "MZ" + std::string(130, ' ') + "This program cannot be run in DOS mode", "D"},
      {"elf", "\x7f" "ELF\x02\x01", "L"},
      {"text.sh", "#!/bin/sh\n", "U"},
      {"empty", "", "U"},
  };
  for (const auto& p : programs) {
    write_file(t.path(p.name), p.bytes);
    EXPECT_EQ(show(env.call("H_PROGTYPE", {S(t.path(p.name))})), "\"" + std::string(p.kind) + "\"") << p.name;
  }
  EXPECT_EQ(H_PROGTYPE(t.path("lipsa")), "U");
}

TEST(PathFiles, FolderStackAndCaseMode) {
  TempDir t;
  fs::create_directories(t.path("unu/doi"));
  const std::string start = fs::current_path().string();
  // Clears any folder stack left by earlier tests, so the first pop finds it empty.
  reset_paths_state();
  test::ScriptEnv env;
  EXPECT_EQ(show(env.call("H_POPD")), ".F.");
  // Each successful push remembers the folder it left. The relative 'doi' is taken from the folder
  // the first push entered.
  EXPECT_TRUE(H_PUSHD(t.path("unu")));
  EXPECT_TRUE(H_PUSHD("doi"));
  EXPECT_EQ(fs::current_path(), fs::path(t.path("unu/doi")));
  EXPECT_FALSE(H_PUSHD("lipsa"));
  EXPECT_EQ(fs::current_path(), fs::path(t.path("unu/doi"))) << "a failed change keeps the folder";
  // Pops return in reverse order, first to unu and then to the starting folder. A further pop on
  // the empty stack fails.
  EXPECT_TRUE(H_POPD());
  EXPECT_EQ(fs::current_path(), fs::path(t.path("unu")));
  EXPECT_EQ(show(env.call("H_POPD")), ".T.");
  EXPECT_EQ(fs::current_path().string(), start);
  EXPECT_FALSE(H_POPD());
  // There are no drive letters: an empty drive is accepted and any letter is refused.
  EXPECT_TRUE(H_DISKCHANGE(""));
  EXPECT_FALSE(H_DISKCHANGE("C"));

  EXPECT_EQ(show(env.call("H_SETFILECASE", {test::N(0), Value(false)})), "2");
  EXPECT_EQ(show(env.call("H_SETFILECASE")), "0");
  EXPECT_EQ(H_SETFILECASE(), 2);
}

class ProgramNameTest : public test::FrameworkTest {};

TEST_F(ProgramNameTest, NameFromTheApplicationsTable) {
  TempDir data;
  test::build_database(data.dir(), test::standard_records());
  {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(data.path("APL"), {true, false}, &t).ok());
    ASSERT_TRUE(t->attach_index(data.path("APL")).ok());
    ASSERT_TRUE(t->go_top().ok());
    // The first record gets VDREMI.EXE as its program. An M row for VDREMO.EXE and a T row that
    // shares VDREMI.EXE are then appended.
    ASSERT_TRUE(t->put("EXE_FILE", Value("VDREMI.EXE")).ok());
    for (auto [code, exe, name] : {std::tuple{"M", "VDREMO.EXE", "Gestiune simplificata"},
                                   std::tuple{"T", "VDREMI.EXE", "Rapoarte"}}) {
      ASSERT_TRUE(t->append_blank().ok());
      ASSERT_TRUE(t->put("CODE", Value(code)).ok());
      ASSERT_TRUE(t->put("EXE_FILE", Value(exe)).ok());
      ASSERT_TRUE(t->put("NAME", Value(name)).ok());
    }
    ASSERT_TRUE(t->close().ok());
  }
  ASSERT_EQ(begin(data.dir()), "(no end)");
  // The lower-case name without an extension still matches the first record's VDREMI.EXE and gives
  // that record's name.
  EXPECT_EQ(X_NUMEPROGRAM("vdremi"), "Gestiune marfa");
  // The extension is ignored: VDREMO.bin matches VDREMO.EXE.
  EXPECT_EQ(X_NUMEPROGRAM("VDREMO.bin"), "Gestiune simplificata");
  EXPECT_EQ(X_NUMEPROGRAM("vdremx"), "");
  // With H_APPLCODE set to T, the same program name resolves to the T row, so the application code
  // picks among rows that share EXE_FILE.
  rt().assign("H_APPLCODE", Value("T"));
  EXPECT_EQ(X_NUMEPROGRAM("vdremi"), "Rapoarte");
  std::vector<Value> none;
  EXPECT_EQ(show(rt().call("X_NUMEPROGRAM", std::span<Value>(none))), "\"\"")
      << "the test program is not an application";
}

TEST_F(ProgramNameTest, TextFilesWrittenAfterTheStartGetTheSharedRights) {
  TempDir data;
  test::build_database(data.dir(), test::standard_records());
  ASSERT_EQ(begin(data.dir()), "(no end)");
  // umask 007 leaves the group bits open, so H_MEMOWRIT must widen the 0600 file to 0660.
  const mode_t old_mask = ::umask(007);
  write_file(data.path("raport.txt"));
  ::chmod(data.path("raport.txt").c_str(), 0600);
  EXPECT_TRUE(H_MEMOWRIT(data.path("raport.txt"), "text nou"));
  EXPECT_EQ(H_RATTRIB(data.path("raport.txt")), 0660);
  ::umask(077);  // the user's umask keeps the group out
  ::chmod(data.path("raport.txt").c_str(), 0600);
  EXPECT_TRUE(H_MEMOWRIT(data.path("raport.txt"), "alt text"));
  // The widening is filtered by the umask in force at the moment of writing, so under 077 the file
  // stays 0600.
  EXPECT_EQ(H_RATTRIB(data.path("raport.txt")), 0600);
  ::umask(old_mask);
  // The umask is back to its old value; clearing the file-mode hook keeps later tests' files at
  // unchanged rights.
  set_file_mode_hook(nullptr);
}

}  // namespace
}  // namespace vd
