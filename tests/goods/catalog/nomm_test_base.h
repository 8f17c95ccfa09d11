// The catalogue's screen tests: the goods database on a 25 x 80 virtual
// console, the catalogue's tables open and its functions registered.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "framework/data/journal.h"
#include "tests/goods/catalog/nomm_fixture.h"
#include "tests/support/stored_records.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::nommtest {

class NommTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override {
    // A case whose program ended inside a save left its update open: a
    // new program run knows none.
    reset_journal_state();
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdnomm-XXXXXX", build_goods_db));
    register_catalog_functions(rt().registry());
    rt().make_public("DATACURENTA");
    rt().assign("DATACURENTA", Value(xb::Date::from_ymd(2026, 2, 1)));
    ASSERT_TRUE(open_goods());
  }
  // A browse view a test set stays public in the runtime: back to none.
  void TearDown() override {
    if (rt().var("X_FLGECRAN")) rt().assign("X_FLGECRAN", Value());
    close_program();
  }

  Value eval(const std::string& text) { return rt().eval(text); }

  // Runs a record operation on an article (none for an add) with keys;
  // later waits get Esc and their screens are kept in seen_.
  void run(const std::string& code, const std::string& call, const std::string& script) {
    seen_.clear();
    idles_ = 0;
    if (!code.empty()) {
      ASSERT_TRUE(stand_on_article(code)) << code;
    }
    keys(script);
    then({});
    EXPECT_TRUE(eval(call).logical()) << call;
  }

  Value field(const std::string& code, const char* name) { return stored(dir_, schema::nomm(), code, name); }
  std::string text_of(const std::string& code, const char* name) {
    Value v = field(code, name);
    return v.is_string() ? v.str() : "<none>";
  }
  double number_of(const std::string& code, const char* name) {
    Value v = field(code, name);
    return v.is_number() ? v.n() : NAN;
  }
  bool deleted(const std::string& code) {
    bool d = false;
    (void)stored(dir_, schema::nomm(), code, "COD", &d);
    return d;
  }
  std::string key_of(const std::string& code) { return text_of(code, "COD_ECH"); }

  // Completed event-log entries of the catalogue with an operation letter.
  int logged(const std::string& op) { return vdtest::logged_events(dir_, "nomm", op); }


 public:
  static std::string enters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "Enter ";
    return s;
  }
};

}  // namespace vd::nommtest
