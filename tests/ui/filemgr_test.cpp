// The file manager over a temporary folder, and its name helpers.
#include "ui/browse/filemgr.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/dbf/workareas.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

// The cases show the rule: the part before the first dot is padded to 9 columns and the extension
// cut to 3 characters, so "A.DBF" becomes "A", 8 spaces, "DBF" (12 characters) and "X.HTML" ends
// in "HTM". Names without an extension and "." or ".." stay as they are. "A.B.C" splits at the
// first dot, and a 10-character name such as "LUNGNUMEXX" gets no padding at all.
TEST(AlignExt, PadsTheNameBeforeTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"A.DBF", "A        DBF"}, {"CLIENTI.NTX", "CLIENTI  NTX"}, {"README", "README"},
      {".", "."},               {"..", ".."},                     {"X.HTML", "X        HTM"},
      {"A.B.C", "A        B.C"}, {"LUNGNUMEXX.TXT", "LUNGNUMEXXTXT"}};
  for (auto [in, out] : cases) EXPECT_EQ(H_ALIGNEXT(in), out) << in;
}

// Matching ignores case and must consume the whole name. "*.*" still matches "README", which has
// no dot. "?" needs exactly one character, so "C?I*.DBF" refuses "CI.DBF". "A*B*C" refuses
// "AXXBYY" because nothing is left for the final "C".
TEST(MaskMatches, StarsAndQuestionMarksInAnyCase) {
  const struct {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {{"*", "x", true},         {"*.*", "README", true},   {"*.DBF", "clienti.dbf", true},
               {"*.DBF", "clienti.ntx", false}, {"C?I*.DBF", "CLIENTI.DBF", true}, {"C?I*.DBF", "CI.DBF", false},
               {"A*B*C", "AXXBYYC", true}, {"A*B*C", "AXXBYY", false}};
  for (const auto& c : cases) EXPECT_EQ(mask_matches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

// Each test gets its own folder under the temporary directory, named by process id and cleared
// first in case one is left from an earlier run. The folders are made as zeta then alfa, so the
// alfa-before-zeta order in the listings comes from sorting. Every file holds 5 bytes, which the
// size column test reads back.
class FileMan : public KindsTest {
 protected:
  FileMan() {
    no_mouse();
    dir = fs::temp_directory_path() / ("vdrem_fm_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "zeta");
    fs::create_directories(dir / "alfa");
    for (const char* f : {"b.txt", "a.dbf", "c.dbf", "alfa/in.dbf"}) std::ofstream(dir / f) << "12345";
  }
  ~FileMan() override { fs::remove_all(dir); }

  std::vector<std::string> names(const Window& w) {
    std::vector<std::string> out;
    // The state's entry list is 1-based, hence the "- 1". The first element of each entry is the
    // name shown.
    for (const xb::Value& e : w.slot(W_STATE).arr()[FM_ENTRIES - 1].arr()) out.push_back(e.arr()[0].str());
    return out;
  }
  Window open(const std::string& path_mask) {
    // Only the fourth parameter, the folder and mask, is given; the other three are left nil.
    return H_NEWFILEMAN("", 2, 5, 20, 74, {}, xb::Value::array({xb::Value(), xb::Value(), xb::Value(), xb::Value(path_mask)}));
  }
  // The trailing slash lets a mask be appended directly, or the bare folder be passed with no
  // mask.
  std::string folder() { return dir.string() + "/"; }

  fs::path dir;
};

TEST_F(FileMan, ParentFirstThenFoldersThenMatchingFiles) {
  Window w = open(folder() + "*.dbf");
  // The parent entry comes first, then the folders sorted, then the files matching the mask
  // sorted; b.txt is left out by "*.dbf".
  EXPECT_EQ(names(w), (std::vector<std::string>{"..", "alfa", "zeta", "a.dbf", "c.dbf"}));
  EXPECT_EQ(list_pos(w).count, 5);
  // A folder given without a mask lists every file, b.txt included.
  EXPECT_EQ(names(open(folder())), (std::vector<std::string>{"..", "alfa", "zeta", "a.dbf", "b.txt", "c.dbf"}));
}

TEST_F(FileMan, TheRootHasNoParentEntry) {
  Window w = open("/");
  ASSERT_FALSE(names(w).empty());
  EXPECT_NE(names(w)[0], "..");
}

TEST_F(FileMan, AnInvalidFolderFallsBackToTheCurrentOne) {
  Window w = open(folder() + "nu-exista/*.dbf");
  // The folder falls back to the process's current directory with a trailing slash, and the mask
  // resets to "*" rather than keeping "*.dbf".
  EXPECT_EQ(w.slot(W_STATE).arr()[FM_FOLDER - 1].str(), fs::current_path().string() + "/");
  EXPECT_EQ(w.slot(W_STATE).arr()[FM_MASK - 1].str(), "*");
}

TEST_F(FileMan, EnterOpensAFolderAndChoosesAFile) {
  Window w = open(folder() + "*.dbf");
  then([&] {
    EXPECT_NE(row(5).find("Nume"), std::string::npos);
    EXPECT_NE(row(7).find(".."), std::string::npos);
    EXPECT_NE(row(7).find("dir"), std::string::npos);
    keys("Down, Enter");  // into alfa
    then([&] {
      // Inside alfa only the parent entry and in.dbf remain, and row 3 shows the new path with the
      // kept mask.
      EXPECT_EQ(names(w), (std::vector<std::string>{"..", "in.dbf"}));
      EXPECT_NE(row(3).find("alfa/*.dbf"), std::string::npos);
      keys("Down, Enter");
    });
  });
  EXPECT_TRUE(H_POPUPWINDOW(w).logical());
  // The chosen value is the full path of the file picked with the second Enter.
  EXPECT_EQ(w.slot(W_PARAMS).arr()[FM_CHOSEN - 1].str(), folder() + "alfa/in.dbf");
}

// Each file's size, date and time stand under their headings.
TEST_F(FileMan, SizeDateAndTimeStandUnderTheirHeadings) {
  Window w = open(folder() + "*.dbf");
  then([&] {
    const std::string head = row(5), file = row(10);
    ASSERT_NE(file.find("a.dbf"), std::string::npos) << file;
    // Entries start on row 7 (".."), so a.dbf, after alfa and zeta, is on row 10. Each field is
    // read at the column where its heading starts.
    const size_t size_at = head.find(" Dimens."), date_at = head.find("   Data   "), time_at = head.find(" Ora ");
    ASSERT_NE(time_at, std::string::npos) << head;
    // The size is right-aligned in 8 columns under " Dimens.", so 5 bytes gives seven spaces and
    // "5".
    EXPECT_EQ(file.substr(size_at, 8), "       5") << head << "\n" << file;
    const std::string day = file.substr(date_at, 10), time = file.substr(time_at, 5);
    EXPECT_TRUE(day[2] == '/' && day[5] == '/') << head << "\n" << file << "|" << day << "|";
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(time[0])) && time[2] == ':' &&
                std::isdigit(static_cast<unsigned char>(time[4])))
        << head << "\n" << file;
    keys("Esc");
  });
  (void)H_POPUPWINDOW(w);
}

TEST_F(FileMan, ParentEntryGoesUpAndCtrlEnterChoosesAFolder) {
  Window w = open(folder() + "alfa/*.dbf");
  // Enter on ".." lists the parent, where Down lands on alfa. Ctrl+Enter then chooses the folder
  // itself instead of opening it, and the result carries no trailing slash.
  keys("Enter, Down, Ctrl+Enter");  // ".." back to the folder, then "alfa" chosen as it is
  EXPECT_TRUE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(w.slot(W_PARAMS).arr()[FM_CHOSEN - 1].str(), folder() + "alfa");
}

TEST_F(FileMan, EscGivesNoFileAndALongFolderIsShortenedFromTheLeft) {
  fs::path deep = dir / "un_nume_de_catalog_destul_de_lung" / "inca_un_nivel_foarte_lung_si_el" / "ultim";
  fs::create_directories(deep);
  Window w = open(deep.string() + "/");
  const std::string title = kind::title_text(w.slot(W_TITLE));
  // The deep path is cut from the left behind ".../", keeping the end, where a path ending in "/"
  // gets the mask "*". The whole title stays at most 68 characters.
  EXPECT_EQ(title.substr(0, 4), ".../");
  EXPECT_EQ(title.substr(title.size() - 7), "ultim/*");
  EXPECT_LE(static_cast<int>(title.size()), 68);
  keys("Esc");
  // The Esc queued above ends this second file manager, which then returns an empty string.
  EXPECT_EQ(H_FILEMAN(2, 5, 20, deep.string() + "/"), "");
}

// 1 creates and opens the table, 2 lists the folder into it, 3 closes and
// erases it.
TEST_F(FileMan, DirectoryTableListsTheFolder) {
  const fs::path work = dir / "alfa";
  const std::string table = work.string() + "/lista";
  auto names_in_table = [] {
    std::vector<std::string> out;
    dbf::Table* t = dbf::WorkAreas::of(xb::Runtime::current()).table();
    for (auto s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value v;
      EXPECT_TRUE(t->get("MNAME", &v).ok());
      std::string n = v.str();
      // Character fields come back space-padded, so trailing spaces are cut. For an all-space
      // value the search yields npos and npos + 1 is 0, which empties the string.
      out.push_back(n.erase(n.find_last_not_of(' ') + 1));
    }
    return out;
  };
  ASSERT_TRUE(H_DIRDBF(1, table));
  // The fourth argument false gives name order; the third, false, replaces what the table held.
  ASSERT_TRUE(H_DIRDBF(2, folder() + "*.dbf", false, xb::Value(false)));
  EXPECT_EQ(names_in_table(), (std::vector<std::string>{"a.dbf", "c.dbf"}));
  // "D" adds folders to the list. The block gets each entry, whose first element is the name, and
  // keeps only those for which it returns true, so b.txt is dropped. Folders sort among the files
  // here, and no ".." entry appears.
  ASSERT_TRUE(H_DIRDBF(2, folder() + "*", false, xb::Value(false), "D",
                       native_block([](xb::Runtime&, std::span<xb::Value> a) {
                         return xb::Value(a[0].arr()[0].str() != "b.txt");
                       })));
  EXPECT_EQ(names_in_table(), (std::vector<std::string>{"a.dbf", "alfa", "c.dbf", "zeta"}));
  // a.dbf is made 40 days older than c.dbf, so the newest-first order set by true below puts c.dbf
  // first.
  fs::last_write_time(dir / "a.dbf", fs::last_write_time(dir / "c.dbf") - std::chrono::hours(24 * 40));
  ASSERT_TRUE(H_DIRDBF(2, folder() + "*.dbf", false, xb::Value(true)));
  EXPECT_EQ(names_in_table(), (std::vector<std::string>{"c.dbf", "a.dbf"}));  // newest first
  ASSERT_TRUE(H_DIRDBF(2, folder() + "b.txt", true));
  EXPECT_EQ(names_in_table().size(), 3u);  // kept, one more
  EXPECT_TRUE(H_DIRDBF(3, table));
  EXPECT_FALSE(fs::exists(work / "LISTA.DBF"));
  // After mode 3 has closed the table, listing fails.
  EXPECT_FALSE(H_DIRDBF(2, folder() + "*"));  // nothing open
}

}  // namespace
}  // namespace vd::test
