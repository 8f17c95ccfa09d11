// The listings' tests: the demo company of January 2030 with every module
// registered, a fixed clock for the listings' headers, and small changes
// of its tables (payments, validated invoices, parameters) made straight
// in the files between two runs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/commands/htools_dates.h"
#include "framework/data/journal_gate.h"
#include "framework/data/schema.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "goods/catalog/nomm_schema.h"
#include "issues/fac/fac_schema.h"
#include "output/print/lst.h"
#include "payments/inc/inc_schema.h"
#include "platform/xbase/text.h"
#include "receipts/tran/tran_schema.h"
#include "tests/support/demo_e2e.h"
#include "tests/support/golden.h"

namespace vdtest {

inline std::chrono::system_clock::time_point listing_now() { return vd::test::local_time(2030, 1, 20, 10, 20, 30); }

class ListingTest : public DemoE2E {
 protected:
  void SetUp() override {
    DemoE2E::SetUp();
    vd::set_clock(listing_now);
    // The signature line names the program: the same whatever ran before.
    vd::reftest::rt().make_public("H_APPLIDNT");
    vd::reftest::rt().assign("H_APPLIDNT",
                             xb::Value::array({xb::Value("VDREMI"), xb::Value("VDREM"), xb::Value("2.1")}));
  }
  void TearDown() override {
    vd::set_clock(nullptr);
    DemoE2E::TearDown();
  }

  // Sets fields of the records whose fields match key.
  void change(const vd::schema::TableLayout& l, const Row& key, const Row& values) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + l.file, {true, false}, &t).ok());
    int changed = 0;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      bool match = true;
      for (const auto& [f, v] : key) {
        xb::Value have;
        (void)t->get(f, &have);
        match = match && have.is_string() && xb::text::trim(have.str()) == v.str();
      }
      if (!match) continue;
      for (const auto& [f, v] : values) ASSERT_TRUE(t->put(f, v).ok()) << f;
      ++changed;
    }
    EXPECT_GT(changed, 0) << l.alias;
    ASSERT_TRUE(t->close().ok());
  }

  void add(const vd::schema::TableLayout& l, const std::vector<vdinit::Record>& rows) {
    ASSERT_TRUE(vdinit::add_records(dir_, l, rows).ok());
  }

  // Appends parameter lines to a section of S_PARAM.
  void parameters(const std::string& section, const std::string& lines) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + vd::schema::stat().file, {true, false}, &t).ok());
    ASSERT_TRUE(t->go_top().ok());
    xb::Value memo;
    (void)t->get("DESCR", &memo);
    std::string descr = memo.is_string() ? memo.str() : "";
    const std::string text = vd::H_GETSUBMEMO(descr, vd::kParamSubmemo) + "\r\n[" + section + "]\r\n" + lines + "\r\n";
    ASSERT_TRUE(vd::H_PUTSUBMEMO(descr, vd::kParamSubmemo, text));
    ASSERT_TRUE(t->put("DESCR", xb::Value(descr)).ok());
    ASSERT_TRUE(t->close().ok());
  }

  std::string listing(const std::string& code) { return vd::test::slurp(vd::listing_path(code)); }
  void clear_listings() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE", ec))
      if (e.path().extension() == ".LST") std::filesystem::remove(e.path(), ec);
  }

  // Prints through the print dialog to a listing file; the dialogs before
  // it get their keys first.
  std::string print(const std::string& call, const std::string& code, std::vector<std::string> before = {},
                    std::vector<std::string> after = {}) {
    clear_listings();
    std::vector<std::string> steps = std::move(before);
    steps.push_back("\"DISC\" Enter");
    steps.push_back("Enter");
    for (std::string& s : after) steps.push_back(std::move(s));
    EXPECT_TRUE(run(call, steps).logical()) << tail();
    return listing(code);
  }
};

// Control characters shown, one line of text per line, for a readable
// difference.
inline std::string visible(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\n')
      out += "\\n\n";
    else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%02X>", c);
      out += buf;
    } else
      out += static_cast<char>(c);
  }
  return out;
}

}  // namespace vdtest
