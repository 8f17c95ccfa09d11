// The issue-lines register run from its entry on the virtual console, and
// its listings printed to disk on a fixed clock.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/commands/htools_dates.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "goods/stock/stock.h"
#include "tests/issues/facr/facr_regs_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/browse_screen.h"

namespace vd::facrtest {

using test::slurp;

// The station's parameters written in the state record; the station and
// its limits forgotten at the end.
class FacrStationTest : public FacrRegsTest {
 protected:
  void TearDown() override {
    unsetenv("STATION");
    reset_station_limits();
    FacrRegsTest::TearDown();
  }

  void params(const std::string& text) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(H_USEALIAS("stat", Value(), "", 0));
    dbf::Table* t = table("stat");
    std::string memo;
    ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo, text));
    ASSERT_TRUE(t->go_top().ok() && t->lock_record().ok() && t->put("DESCR", Value(memo)).ok() && t->commit().ok());
    (void)t->unlock();
  }
};

class FacrRegisterTest : public FacrStationTest {
 protected:
  // The register switched to a screen from the "Fereastra" pull-down,
  // then the keys given; the screens it showed are kept.
  void run_register(int view, std::vector<std::string> after = {}) {
    std::vector<std::string> script = vdtest::browse::view_steps(view);
    for (std::string& k : after) script.push_back(std::move(k));
    then(script);
    EXPECT_TRUE(rt().eval("FACR_ALL('')").logical());
    vb_->set_idle_hook(nullptr);
  }
};

inline void expect_in_order(const std::string& s, const std::vector<const char*>& parts, const std::string& what) {
  size_t at = 0;
  for (const char* h : parts) {
    const size_t found = s.find(h, at);
    EXPECT_NE(found, std::string::npos) << what << ": " << h << "\n" << s;
    if (found != std::string::npos) at = found + 1;
  }
}
inline std::chrono::system_clock::time_point fixed_now() { return test::local_time(2030, 4, 20, 10, 20, 30); }

using test::visible;

class FacrListTest : public FacrStationTest {
 protected:
  void SetUp() override {
    FacrStationTest::SetUp();
    set_clock(fixed_now);
  }
  void TearDown() override {
    set_clock(nullptr);
    FacrStationTest::TearDown();
  }

  std::string listing() {
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") return slurp(e.path().string());
    ADD_FAILURE() << "no listing file" << seen_;
    return "";
  }
  void clear_listings() {
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") std::filesystem::remove(e.path());
  }

  std::string print(int order) {
    dbf::Table* t = table("facr");
    EXPECT_TRUE(t->set_order(order).ok());
    EXPECT_TRUE(areas().select(areas().area_of("facr")).ok());
    clear_listings();
    then({"\"DISC\" Enter", "Enter"});
    EXPECT_TRUE(rt().eval("FACR_PRINT()").logical());
    vb_->set_idle_hook(nullptr);
    return listing();
  }
};

}  // namespace vd::facrtest
