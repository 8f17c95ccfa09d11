// Every file and folder the programs create gets the shared data's rights,
// files 0660 and folders 0770 less the umask, whatever the creator: the
// table engine, the text-file and xBase file functions, the listings, the
// folder functions and the demo builder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "framework/data/textfile.h"
#include "framework/paths/paths.h"
#include "output/print/print_sink.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "tools/vdinit/demo_db.h"

namespace vdinit {
namespace {

namespace fs = std::filesystem;

int mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

class FileRights : public ::testing::Test {
 protected:
  FileRights() {
    char tmpl[] = "/tmp/vdrights-XXXXXX";
    root_ = ::mkdtemp(tmpl) ? std::string(tmpl) + "/" : "";
    saved_mask_ = ::umask(022);
  }
  ~FileRights() override {
    ::umask(saved_mask_);
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  // A folder of its own for a case, made by the test (not by a creator).
  std::string case_dir(const std::string& name) {
    std::string dir = root_ + name + "/";
    ::mkdir(dir.c_str(), 0700);
    return dir;
  }

  std::string root_;
  mode_t saved_mask_ = 022;
};

// Each creator makes its files in a folder of its own, under two umasks:
// the group-sharing 002 and the common 022 (where a creator asking for
// 0666 or 0777 gives itself away).
TEST_F(FileRights, EveryCreatorGivesTheRuleLessTheUmask) {
  struct Creator {
    const char* what;
    std::function<bool(const std::string& dir)> make;
    std::vector<std::string> made;  // relative to the folder; a trailing "/" is a folder
  } creators[] = {
      {"table with memo and index",
       [](const std::string& d) {
         std::unique_ptr<dbf::Table> t;
         return dbf::Table::create(d + "ART", {{"COD", 'C', 6, 0}, {"NOTA", 'M', 10, 0}}).ok() &&
                dbf::Table::open(d + "ART", {true, false}, &t).ok() &&
                t->create_index({d + "ARTCOD", "COD"}).ok() && t->close().ok();
       },
       {"ART.DBF", "ART.FPT", "ARTCOD.NTX"}},
      {"text file", [](const std::string& d) { return vd::H_MEMOWRIT(d + "NOTE.TXT", "text"); }, {"NOTE.TXT"}},
      {"xBase file functions",
       [](const std::string& d) {
         xb::Runtime& rt = xb::Runtime::current();
         return rt.eval("MEMOWRIT('" + d + "M.TXT', 'x')").logical() &&
                rt.eval("FCLOSE(FCREATE('" + d + "F.TXT'))").logical() &&
                rt.eval("DIRMAKE('" + d + "DM')").n() == 0;
       },
       {"M.TXT", "F.TXT", "DM/"}},
      {"listing",
       [](const std::string& d) {
         vd::PrintSink sink;
         return sink.open(d + "LISTA.TXT", "L1", "Lista") && sink.write("rand\r\n") && sink.close();
       },
       {"LISTA.TXT"}},
      {"folders", [](const std::string& d) { return vd::H_MD(d + "A/B"); }, {"A/", "A/B/"}},
  };
  for (mode_t mask : {mode_t(002), mode_t(022)}) {
    ::umask(mask);
    for (const Creator& c : creators) {
      std::string dir = case_dir(std::string(c.what) + std::to_string(mask));
      ASSERT_TRUE(c.make(dir)) << c.what;
      for (const std::string& rel : c.made) {
        bool folder = rel.back() == '/';
        int wanted = static_cast<int>((folder ? 0770 : 0660) & ~mask);
        EXPECT_EQ(mode_of(dir + rel), wanted) << c.what << ": " << rel << " under umask 0" << std::oct << mask;
      }
    }
  }
}

// The demo database: every file and folder the builder left, tables,
// memos, indexes, listings' folder, work folder and text files.
TEST_F(FileRights, TheDemoDatabaseFollowsTheRule) {
  std::string dir = root_ + "demo/";
  ASSERT_TRUE(build(dir).ok());
  size_t files = 0, folders = 0;
  EXPECT_EQ(mode_of(dir), 0750) << dir;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    bool folder = e.is_directory();
    (folder ? folders : files) += 1;
    EXPECT_EQ(mode_of(e.path().string()), folder ? 0750 : 0640) << e.path();
  }
  EXPECT_GT(files, 20u);
  EXPECT_GT(folders, 2u);
}

}  // namespace
}  // namespace vdinit
