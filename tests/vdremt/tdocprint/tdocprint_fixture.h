// The template printing's tests: the demo database with its additional
// invoices T6 (two invoices: 000101 with goods and services lines, 000102
// with one service line, both for customer 1001), their archive T7 (two
// invoices of 1001, one of 1002) and the type "MT   T601 A" that prints
// them; T6 is the current user file, its table and tfl open.  Each test
// may rewrite the type's form, page format or state first.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "documents/tdoc/tdoc.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "framework/session/batch.h"
#include "tests/support/golden.h"
#include "tests/userfiles/record/record_fixture.h"
#include "vdremt/functions.h"
#include "vdremt/tdocprint/tdocprint.h"

namespace vdtest {

using xb::Value;

inline constexpr const char* kTypeKey = "MT   T601 A";

class TDocPrintTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    vd::register_vdremt_functions(rt().registry());
    setenv("STATION", "01", 1);
    for (const char* v : {"H_APPLCODE", "TDOC_MODE"}) rt().make_public(v);
    rt().assign("H_APPLCODE", Value("t"));
    rt().assign("TDOC_MODE", Value(true));
    Value kinds = var("X_FISIERE");
    kinds.arr().push_back(
        Value::array({Value("T6"), Value("Facturi aditionale"), Value("Factura"), Value(), Value::num(0)}));
    kinds.arr().push_back(
        Value::array({Value("T7"), Value("Arhiva facturi adit."), Value("Factura"), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    ASSERT_TRUE(vd::H_USEALIAS({"t6", "tfl"}, Value(), "S"));
    current_t6();
    lists_ = vd::catalog_path(vd::catalog_entry("lst"));
    tmp_ = vd::catalog_path(vd::catalog_entry("tmp"));
  }

  void TearDown() override {
    vd::H_SETBAT(false);
    RecordTest::TearDown();
  }

  // T6 current, on a record (0: past the end).
  void current_t6(uint32_t recno = 1) {
    ASSERT_GT(vd::sal::X_SETFIS(vd::sal::SAL_FINDEX("T6")), 0);
    ASSERT_TRUE(vd::sal::CMPS_BLDCMPLIST());
    ASSERT_TRUE(vd::nl::areas().select(vd::sal::X_FIL()).ok());
    if (recno) {
      ASSERT_TRUE(table()->go_to(recno).ok());
    } else {
      ASSERT_TRUE(table()->go_bottom().ok());
      (void)table()->skip(1);
    }
  }

  // Rewrites a type of the reports journal: its form and field list as
  // edit leaves them, its page format and open flag.
  struct TypeEdit {
    std::string model, fields;
    vd::PageFormat page;
    bool open = true;
  };
  void edit_type(const std::string& code, const std::function<void(TypeEdit&)>& change) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    vd::AliasGuard open({"tdoc"}, "S");
    ASSERT_TRUE(open.ok());
    dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of("tdoc"));
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) {
      Value cod, descr;
      (void)t->get("COD", &cod);
      if (vd::nl::rtrim(cod.str()) != code) continue;
      (void)t->get("DESCR", &descr);
      std::string memo = descr.str();
      TypeEdit e{vd::H_GETSUBMEMO(memo, "MODEL"), vd::H_GETSUBMEMO(memo, "FORMULE"),
                 vd::tdoc_page_format(vd::H_GETSUBMEMO(memo, "PgDescr:"))};
      change(e);
      ASSERT_TRUE(vd::H_PUTSUBMEMO(memo, "MODEL", e.model));
      ASSERT_TRUE(vd::H_PUTSUBMEMO(memo, "FORMULE", e.fields));
      ASSERT_TRUE(t->lock_record().ok());
      ASSERT_TRUE(t->put("DESCR", Value(vd::tdoc_descriptor(memo, 'A', e.page).value_or(""))).ok());
      ASSERT_TRUE(t->put("DESCH", Value(e.open)).ok());
      ASSERT_TRUE(t->commit().ok());
      (void)t->unlock();
      return;
    }
    FAIL() << "no type " << code;
  }
  // A copy of the demo's type under another code.
  void copy_type(const std::string& code) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    vd::AliasGuard open({"tdoc"}, "S");
    ASSERT_TRUE(open.ok());
    dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of("tdoc"));
    std::vector<std::pair<std::string, Value>> row;
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) {
      Value cod;
      (void)t->get("COD", &cod);
      if (cod.str() != "T601 ") continue;
      for (const dbf::Field& f : t->fields()) {
        Value v;
        (void)t->get(f.name, &v);
        row.emplace_back(f.name, v);
      }
    }
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(vd::H_ADDREC());
    for (const auto& [f, v] : row) ASSERT_TRUE(t->put(f, f == "COD" ? Value(code) : v).ok());
    ASSERT_TRUE(t->commit().ok());
    vd::H_UNLOCK();
  }

  // A field of T6's list 01 in tfl.
  void set_list_field(const char* field, const std::string& value) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = vd::nl::areas().table(vd::catalog_entry("tfl"));
    ASSERT_NE(t, nullptr);
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) {
      Value fis, ord, nr;
      (void)t->get("FIS", &fis), (void)t->get("ORD", &ord), (void)t->get("NR", &nr);
      if (fis.str() != "T6" || ord.str() != "5" || nr.str() != "01") continue;
      ASSERT_TRUE(t->lock_record().ok());
      ASSERT_TRUE(t->put(field, Value(value)).ok());
      ASSERT_TRUE(t->commit().ok());
      (void)t->unlock();
      return;
    }
    FAIL() << "no list 01 of T6";
  }

  // Runs a print with the print dialog sent to disk; the listings written.
  std::string printed(const std::function<void()>& print) {
    vd::test::remove_listings(lists_);
    keys("\"DISC\" Enter");
    try {
      print();
    } catch (const vd::ProgramEnd& e) {
      ended_ = e.message;
      if (!expect_end_) ADD_FAILURE() << "program ended: " << e.message;
    }
    std::string out;
    for (const auto& [name, text] : vd::test::listings_in(lists_)) out += text;
    return out;
  }
  std::string pdhm2(const std::string& mode = "M", const std::string& key = kTypeKey) {
    return printed([&] { (void)vd::vdremt::TDOC_PDHM2(key, "T601_A", mode, Value()); });
  }

  static size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  static std::string last_message() {
    const auto& lines = vd::batch_lines();
    return lines.empty() ? "" : lines.back();
  }

  std::string lists_, tmp_;
};

}  // namespace vdtest
