// The fixture of the end-to-end tests: the demo database of January 2030
// with every module of the program registered (no stand-ins), seen through
// a 25 x 80 virtual console, and the records the files hold afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "framework/data/journal.h"
#include "framework/session/hend.h"
#include "goods/catalog/functions.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "issues/functions.h"
#include "receipts/functions.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/key_steps.h"
#include "tests/support/screen_session.h"
#include "tools/vdinit/demo_db.h"

namespace vdtest {

using Row = std::map<std::string, xb::Value>;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// The live records of a table whose first field begins with key, read
// from its files in file order: field name to value.
inline std::vector<Row> stored(const std::string& dir, const vd::schema::TableLayout& l, const std::string& key = "") {
  std::vector<Row> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + l.file, {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    xb::Value k;
    (void)t->get(l.fields[0].name, &k);
    if (t->deleted() || !k.is_string() || k.str().rfind(key, 0) != 0) continue;
    Row r;
    for (const dbf::Field& f : t->fields()) (void)t->get(f.name, &r[f.name]);
    out.push_back(std::move(r));
  }
  (void)t->close();
  return out;
}

inline std::string text_of(const Row& r, const char* f) {
  auto it = r.find(f);
  return it != r.end() && it->second.is_string() ? it->second.str() : "<none>";
}
inline double number_of(const Row& r, const char* f) {
  auto it = r.find(f);
  return it != r.end() && it->second.is_number() ? it->second.n() : -1;
}

class DemoE2E : public ::testing::Test, protected ScreenSession {
 protected:
  void SetUp() override {
    using vd::reftest::rt;
    ASSERT_TRUE(make_folder("/tmp/demoe2e-XXXXXX"));
    ASSERT_TRUE(build_demo(day(2030, 1, 1)).ok());
    start_on_console();
    vd::register_documents_functions(rt().registry());
    vd::register_taxes_functions(rt().registry());
    vd::register_stocklib_functions(rt().registry());
    vd::register_catalog_functions(rt().registry());
    vd::register_receipts_functions(rt().registry());
    vd::register_issues_functions(rt().registry());
    for (const char* v : {"DATACURENTA", "DATAMARFA"}) rt().make_public(v);
    rt().assign("DATACURENTA", xb::Value(day(2030, 1, 20)));
    rt().assign("DATAMARFA", xb::Value(day(2030, 1, 1)));
    // The chart of accounts, attached from the accounting product's
    // database as the program attaches it at start.  The test's start
    // leaves the company unnamed: its warning is passed.
    EXPECT_TRUE(run("X_MAPW('C', 'vPLAX', {'cont'}, 'd')", {}).logical());
  }

  void TearDown() override {
    stop();
    remove_folder();
  }

  // Runs a call; each wait with the keys used up gets the next step (Esc
  // once they run out).  A timed message on the bottom row passes alone.
  // `meanwhile` runs once, just before step `before_step` is given: what
  // another station does while the user types.
  xb::Value run(const std::string& call, std::vector<std::string> steps, std::function<void()> meanwhile = {},
                size_t before_step = 0) {
    seen_.clear();
    messages_.clear();
    auto pending = std::make_shared<std::function<void()>>(std::move(meanwhile));
    auto waits = std::make_shared<size_t>(0);
    vdtest::give_steps(
        *vb_, std::move(steps),
        [this, pending, waits, before_step] {
          seen_ += screen() + "---- " + std::to_string(con::console().screen().cursor_row()) + "," +
                   std::to_string(con::console().screen().cursor_col()) + "\n";
          if (con::console().screen().row_text(24).find(" ...") != std::string::npos) return;
          if (*pending && (*waits)++ == before_step) {
            (*pending)();
            *pending = nullptr;
          }
        },
        &messages_, 80);
    xb::Value result;
    try {
      result = vd::reftest::rt().eval(call);
    } catch (const vd::ProgramEnd& e) {
      ADD_FAILURE() << "program ended: " << e.message << "\n" << tail();
    }
    vdtest::end_steps(*vb_);
    vb_->set_idle_hook(nullptr);
    return result;
  }

  std::string tail() const { return seen_.substr(seen_.size() > 4000 ? seen_.size() - 4000 : 0); }
  bool saw(const std::string& t) const {
    return seen_.find(t) != std::string::npos || messages_.find(t) != std::string::npos;
  }

  std::string messages_;
};

}  // namespace vdtest
