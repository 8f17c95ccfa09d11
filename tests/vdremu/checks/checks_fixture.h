// The checks' tests: the demo database with fixture records planted, the
// utility program's functions registered, and the report's lines read back.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/journal_gate.h"
#include "issues/fac/fac_schema.h"
#include "payments/inc/inc_schema.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "platform/xbase/text.h"
#include "tests/support/demo_e2e.h"
#include "vdremu/checks/report.h"
#include "vdremu/functions.h"

namespace vdtest {

using xb::Value;

class ChecksTest : public DemoE2E {
 protected:
  void SetUp() override {
    DemoE2E::SetUp();
    vd::register_vdremu_functions(vd::reftest::rt().registry());
    vd::vdremu::reset_report_state();
  }
  void TearDown() override {
    vd::vdremu::reset_report_state();
    DemoE2E::TearDown();
  }

  void erase_all(const vd::schema::TableLayout& l) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + l.file, {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) ASSERT_TRUE(t->mark_deleted().ok());
    ASSERT_TRUE(t->close().ok());
  }

  void add(const vd::schema::TableLayout& l, const std::vector<vdinit::Record>& rows) {
    ASSERT_TRUE(vdinit::add_records(dir_, l, rows).ok());
  }

  // The report file's lines as written (CR LF ends each).
  static std::vector<std::string> report_lines() {
    std::ifstream in(vd::vdremu::report_file(), std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
    }
    return out;
  }

  // The lines between "Start" and "Stop", blanks at the right trimmed.
  static std::vector<std::string> errors() {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : report_lines()) {
      if (l.rfind("Stop  ", 0) == 0) break;
      if (in) out.push_back(xb::text::rtrim(l));
      if (l.rfind("Start ", 0) == 0) in = true;
    }
    return out;
  }

  // One check run unattended into the report: its lines.
  std::vector<std::string> report_of(const std::string& check) {
    EXPECT_TRUE(run("X_SETMES()", {}).logical());
    last_result_ = run(check + "(.F.)", {});
    EXPECT_TRUE(run("X_SETMES()", {}).logical());
    return errors();
  }

  Value last_result_;
};

}  // namespace vdtest
