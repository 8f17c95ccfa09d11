// The cash listings' tests: the cash documents' fixture with a fixed clock,
// listings sent to disk and read back, and the parameters of the state
// record.
#pragma once

#include <filesystem>
#include <map>

#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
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

  // The parameters (sub-memo S_PARAM of the state record) replaced.
  static void set_parameters(const std::string& text) {
    ASSERT_TRUE(H_USEALIAS("stat", Value(), "S"));
    dbf::Table* t = table("stat");
    ASSERT_TRUE(t->go_top().ok());
    Value counter;
    (void)t->get("NB_UPD", &counter);
    ASSERT_EQ(xparam_save(kParamSubmemo, text, counter.is_number() ? static_cast<int>(counter.n()) : 0), "");
  }
};

}  // namespace vd::inctest
