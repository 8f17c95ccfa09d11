// The cash listings' tests: the cash documents' fixture with a fixed clock,
// listings sent to disk and read back, and the parameters of the state
// record.
#pragma once

#include <filesystem>
#include <map>

#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/submemo.h"
#include "tests/payments/inc_fixture.h"
#include "tests/support/golden.h"

namespace vd::inctest {

// The print dialog sent to disk.
inline const char* const kToDisk = "\"DISC\" Enter";

class IncListTest : public IncTest {
 protected:
  void SetUp() override {
    setenv("STATION", "01", 1);
    set_clock([] { return test::local_time(2026, 3, 20, 10, 20, 30); });
    IncTest::SetUp();
    clear_lists();
  }
  void TearDown() override {
    IncTest::TearDown();
    set_clock(nullptr);
  }

  std::string lists() const { return dir_ + "LISTE"; }
  void clear_lists() {
    for (const auto& e : std::filesystem::directory_iterator(lists()))
      if (e.path().extension() == ".LST") std::filesystem::remove(e.path());
  }
  std::map<std::string, std::string> listings() const {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(lists()))
      if (e.path().extension() == ".LST") out[e.path().filename().string()] = test::slurp(e.path().string());
    return out;
  }

  // Appends lines to the parameters (sub-memo S_PARAM of the state record).
  static void add_parameters(const std::string& lines) {
    dbf::Table* t = nullptr;
    if (catalog_entry("stat") && areas().area_of("stat") > 0) t = table("stat");
    std::unique_ptr<dbf::Table> own;
    if (!t) {
      ASSERT_TRUE(H_USEALIAS("stat", Value(), "S"));
      t = table("stat");
    }
    ASSERT_TRUE(t->go_top().ok());
    Value memo;
    (void)t->get("DESCR", &memo);
    std::string descr = memo.is_string() ? memo.str() : std::string();
    ASSERT_TRUE(H_PUTSUBMEMO(descr, "S_PARAM", H_GETSUBMEMO(descr, "S_PARAM") + "\r\n" + lines));
    ASSERT_TRUE(t->lock_record(t->recno()).ok());
    ASSERT_TRUE(t->put("DESCR", Value(descr)).ok());
    ASSERT_TRUE(t->unlock_record(t->recno()).ok());
    ASSERT_TRUE(t->commit().ok());
  }
};

}  // namespace vd::inctest
