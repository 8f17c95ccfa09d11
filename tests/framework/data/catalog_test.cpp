// The file catalogue as the start reads it: global and local catalogues,
// the arrays and the FIL_ variables.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/framework/data/catalog_fixture.h"

namespace vd::test {
namespace {

// Each case gets its own data folder, and H_APPLCODE is M from the base class.
class CatalogTest : public FrameworkTest {
 protected:
  TempDir data_;
  const std::string& dir() const { return data_.dir(); }
};

TEST_F(CatalogTest, GlobalEntriesFillTheArraysAndTheirVariables) {
  auto records = standard_records();
  // Backslashes in a record's folder become slashes. The folder is taken relative to the data
  // directory and ends with "/".
  records.push_back(rec("stoc", "STOC", "sub\\dir", "Stocuri", {"STOC1", "STOC2"}, "CODMAT+GEST"));
  // An absolute folder is kept as given, with a slash appended.
  records.push_back(rec("abs", "ABS", "/var/abs", "Absolut"));
  build_database(dir(), records);
  ASSERT_EQ(begin(dir()), "(no end)");

  // Entry 1 is the catalogue file itself, although no record names it.
  EXPECT_EQ(fil("file"), 1);
  EXPECT_EQ(catalog_file_name(1), dir() + "FILES");
  EXPECT_EQ(catalog_user_name(1), "CATALOG FISIERE");
  EXPECT_EQ(catalog_key(1), "ALIAS");
  int stoc = catalog_entry("STOC");  // any case
  ASSERT_GT(stoc, 1);
  EXPECT_EQ(fil("stoc"), stoc);
  EXPECT_EQ(catalog_path(stoc), dir() + "sub/dir/");
  EXPECT_EQ(catalog_file_name(stoc), dir() + "sub/dir/STOC");
  EXPECT_EQ(catalog_index_files(stoc), (std::vector<std::string>{dir() + "sub/dir/STOC1", dir() + "sub/dir/STOC2"}));
  EXPECT_EQ(catalog_key(stoc), "CODMAT+GEST");
  // A record with no access mode gets W.
  EXPECT_EQ(catalog_access_mode(stoc), "W");
  EXPECT_TRUE(catalog_log_key(stoc).is_nil());
  EXPECT_EQ(catalog_path(catalog_entry("abs")), "/var/abs/");

  // Scripts see the same arrays.
  EXPECT_EQ(rt().eval("H_USERNAMES[FIL_STOC]").str(), "Stocuri");
  // Every entry has eight index slots, and unused ones hold "".
  EXPECT_EQ(rt().eval("LEN(H_INDEXFILES[FIL_STOC])").n(), 8);
  EXPECT_EQ(rt().eval("H_INDEXFILES[FIL_STOC][3]").str(), "");
  EXPECT_EQ(rt().eval("LEN(H_FILENAMES) == LEN(H_LOGKEY)").logical(), true);
}

// Only records whose application list is empty or contains M are catalogued.
TEST_F(CatalogTest, FirstRecordOfAnAliasWinsAndOtherApplicationsAreSkipped) {
  auto records = standard_records();
  records.push_back(rec("dup", "FIRST", "", "Primul"));
  records.push_back(rec("dup", "SECOND", "", "Al doilea"));
  records.push_back(rec("only", "ONLYU", "", "", {}, "", "U"));    // another application
  records.push_back(rec("both", "BOTH", "", "", {}, "", "MU"));    // contains ours
  records.push_back(rec("none", "", "", "Nimic"));                  // no name, no folder
  records.push_back(rec("gone", "GONE", "", "Sters"));
  build_database(dir(), records);
  {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir() + "FILES", {true, false}, &t).ok());
    // gone is the last record written, so its record number equals the number of records.
    ASSERT_TRUE(t->go_to(static_cast<uint32_t>(records.size())).ok());
    ASSERT_TRUE(t->mark_deleted().ok());
    ASSERT_TRUE(t->close().ok());
  }
  ASSERT_EQ(begin(dir()), "(no end)");

  EXPECT_EQ(catalog_user_name(catalog_entry("dup")), "Primul");
  EXPECT_EQ(catalog_entry("only"), 0);
  EXPECT_NE(catalog_entry("both"), 0);
  EXPECT_EQ(catalog_entry("none"), 0);
  EXPECT_EQ(catalog_entry("gone"), 0);
}

TEST_F(CatalogTest, MainModuleVariablesReceiveTheirNumbersOthersBecomePublic) {
  auto records = standard_records();
  records.push_back(rec("mine", "MINE", ""));
  records.push_back(rec("extra", "EXTRA", ""));
  build_database(dir(), records);
  xb::Runtime::PrivateScope scope(rt());
  // A private FIL_ variable that exists before the start receives its number in place and stays
  // private; one that does not exist is created public.
  rt().make_private("FIL_MINE");
  ASSERT_EQ(begin(dir()), "(no end)");

  EXPECT_EQ(fil("mine"), catalog_entry("mine"));
  EXPECT_FALSE(rt().is_public("FIL_MINE"));
  EXPECT_TRUE(rt().is_public("FIL_EXTRA"));
  EXPECT_GT(fil("extra"), 0);
}

TEST_F(CatalogTest, LocalCatalogueOverridesRemovesAndAdds) {
  TempDir local;
  auto records = standard_records();
  records.push_back(rec("stoc", "STOC", "glob", "Stocuri"));
  records.push_back(rec("part", "PART", "", "Parteneri"));
  records.push_back(rec("arch", "ARCH", "arhiva", "Arhiva"));
  build_database(dir(), records);
  ASSERT_TRUE(schema::write_catalog(local.dir(), {rec("stoc", "STOCL", "loc", "Stocuri locale", {"STL1"}, "COD"),
                                                  rec("part", "", ""),
                                                  rec("arch", "ARCHL", "arhl", "Arhiva locala"),
                                                  rec("nou", "NOU", "", "Nou local"),
                                                  rec("fil0x", "X", "", "ignorat"),
                                                  rec("altu", "ALT", "", "", {}, "", "U")})
                  .ok());
  ::setenv("H_FIL0", local.dir().c_str(), 1);
  // H_FIL0 names the local catalogue, whose records are applied over the global ones after these
  // are read.
  ASSERT_EQ(begin(dir()), "(no end)");

  int fil0 = catalog_entry("fil0");
  ASSERT_NE(fil0, 0);
  EXPECT_EQ(catalog_file_name(fil0), local.dir() + "FILES");
  EXPECT_EQ(catalog_user_name(fil0), "Catalogul fisierelor local");

  // The local record replaces the global entry's folder, file, indexes and key, under the local
  // folder.
  int stoc = catalog_entry("stoc");
  EXPECT_EQ(catalog_file_name(stoc), local.dir() + "loc/STOCL");  // under the local folder
  EXPECT_EQ(catalog_user_name(stoc), "Stocuri locale");
  EXPECT_EQ(catalog_index_files(stoc), std::vector<std::string>{local.dir() + "loc/STL1"});
  EXPECT_EQ(catalog_key(stoc), "COD");

  // A local record with neither name nor folder removes the entry but keeps its slot.
  EXPECT_EQ(fil("part"), 0);  // removed: the variable is emptied ...
  EXPECT_TRUE(rt().var("FIL_PART") && rt().var("FIL_PART")->is_nil());
  EXPECT_EQ(rt().eval("LEN(H_FILENAMES) == LEN(H_USERNAMES)").logical(), true);  // ... numbers stay

  EXPECT_EQ(catalog_file_name(catalog_entry("arch")), dir() + "arhl/ARCHL");  // under the data directory
  EXPECT_EQ(catalog_file_name(catalog_entry("nou")), local.dir() + "NOU");
  EXPECT_EQ(catalog_entry("fil0x"), 0);
  EXPECT_EQ(catalog_entry("altu"), 0);
}

TEST_F(CatalogTest, LocalCatalogueNamedByTheGlobalOneAndDroppedByNul) {
  TempDir local;
  auto records = standard_records();
  records.push_back(rec("fil0", "FILES", local.dir(), "Catalog local"));
  records.push_back(rec("stoc", "STOC", "", "Stocuri"));
  build_database(dir(), records);
  ASSERT_TRUE(schema::write_catalog(local.dir(), {rec("stoc", "STOCL", "", "Stocuri locale")}).ok());

  // The local catalogue is found through the global fil0 record's folder, with no H_FIL0 set.
  ASSERT_EQ(begin(dir()), "(no end)");
  EXPECT_EQ(catalog_user_name(catalog_entry("stoc")), "Stocuri locale");

  ::setenv("H_FIL0", " nul ", 1);
  ASSERT_EQ(begin(dir()), "(no end)");
  EXPECT_EQ(fil("fil0"), 0);
  EXPECT_EQ(catalog_user_name(catalog_entry("stoc")), "Stocuri");
}

TEST_F(CatalogTest, MissingLocalCatalogueFileIsNoError) {
  TempDir local;
  build_database(dir(), standard_records());
  ::setenv("H_FIL0", (local.dir() + "nowhere").c_str(), 1);
  EXPECT_EQ(begin(dir()), "(no end)");
  // The fil0 entry is still made when the local catalogue file is missing.
  EXPECT_NE(catalog_entry("fil0"), 0);
}

TEST_F(CatalogTest, PrinterEntryIsADeviceOrAFolder) {
  struct Case {
    std::string path, name, want_path, want_name;
    bool folder;
  };
  // The parent of the data directory, after its trailing slash is removed, is where "../" in a
  // printer folder leads.
  const std::string parent = std::filesystem::path(dir().substr(0, dir().size() - 1)).parent_path().string();
  const Case cases[] = {
      {"", "LPT1", "", "LPT1", false},
      {"\\\\srv\\prn", "LASER", "\\\\srv\\prn", "LASER", false},
      {"..\\spool\\", "", parent + "/spool", parent + "/spool", true},
      {"../spool", "OUT", parent + "/spool", parent + "/spool/OUT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto records = standard_records();
    records.push_back(rec("prn", c.name, c.path, "Imprimanta"));
    build_database(dir(), records);
    ASSERT_EQ(begin(dir()), "(no end)");
    int prn = catalog_entry("prn");
    EXPECT_EQ(catalog_path(prn), c.want_path);
    EXPECT_EQ(catalog_file_name(prn), c.want_name);
    EXPECT_EQ(catalog_prn_is_folder(prn), c.folder);
  }
}

TEST_F(CatalogTest, TemporaryFolderIsMadeAbsolute) {
  build_database(dir(), standard_records());
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  // The start runs in the data directory, and the working folder is restored before any assertion,
  // so a failing start cannot leave it changed.
  ASSERT_EQ(::chdir(dir().c_str()), 0);
  std::string message = begin("");  // the current folder
  ASSERT_EQ(::chdir(cwd), 0);
  ASSERT_EQ(message, "(no end)");
  int tmp = catalog_entry("tmp");
  std::string real = std::filesystem::canonical(dir()).string();
  // The tmp folder is made absolute from the canonical data directory, while entry 1 keeps the
  // bare FILES of an empty directory.
  EXPECT_EQ(catalog_path(tmp), real + "/tmp/");
  EXPECT_EQ(catalog_file_name(tmp), real + "/tmp");
  EXPECT_EQ(catalog_file_name(1), "FILES");
}

TEST_F(CatalogTest, RemovedEntryKeepsItsNumber) {
  build_database(dir(), standard_records());
  ASSERT_EQ(begin(dir()), "(no end)");
  int art = catalog_entry("art");
  int size = catalog_size();
  // A removed entry keeps its number, so later entries and the array lengths stay as they were.
  catalog_remove(art);
  EXPECT_EQ(catalog_size(), size);
  EXPECT_EQ(catalog_entry("art"), 0);
  EXPECT_EQ(catalog_file_name(art), "");
  EXPECT_EQ(catalog_alias(art), "");
  EXPECT_TRUE(catalog_index_files(art).empty());
}

}  // namespace
}  // namespace vd::test
