// The sheet print through the journal's template "FILA ": one sheet or a
// range, the form's checks, the report file of what was not printed, and
// the refusals before the form.  The demo's cash desk and bank hold the
// sheets; the demo's template prints them.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "payments/incv/inc_pfila.h"
#include "tests/payments/inc_fixture.h"
#include "tests/support/golden.h"

namespace vd::inctest {
namespace {

using test::slurp;

std::chrono::system_clock::time_point fixed_now() { return test::local_time(2026, 3, 20, 10, 20, 30); }

// The print dialog sent to disk.
const char* const kToDisk = "\"DISC\" Enter";

class IncPfilaTest : public IncTest {
 protected:
  void SetUp() override {
    setenv("STATION", "01", 1);
    set_clock(fixed_now);
    IncTest::SetUp();
    clear_lists();
    std::error_code ec;
    std::filesystem::remove(report_file(), ec);
  }

  void TearDown() override {
    IncTest::TearDown();
    set_clock(nullptr);
  }

  std::string lists() const { return dir_ + "LISTE"; }
  void clear_lists() { test::remove_listings(lists()); }
  // The listing files written: name to text.
  std::map<std::string, std::string> listings() const { return test::listings_in(lists()); }
  static std::string report_file() { return catalog_path(catalog_entry("tmp")) + "FILES_" + H_STATID() + ".TXT"; }
  static std::string report() { return slurp(report_file()); }

  // The browse's journal and record, then the print in the mode with the
  // form's keys and the print dialog's.
  Value print(const char* j, const char* sheet, const char* number, const char* mode, const std::string& form_keys) {
    EXPECT_TRUE(stand_on(j, sheet, number)) << j << sheet << number;
    journal(j, "   ");
    return run(std::string("INC_PFILA('") + mode + "')", {form_keys, kToDisk});
  }

  // Appends a type of the journal with its form and fields.
  static void add_type(const char* j, const char* code, const char* model, const char* fields) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::string memo;
    (void)H_PUTSUBMEMO(memo, "MODEL", model);
    (void)H_PUTSUBMEMO(memo, "FORMULE", fields);
    dbf::Table* t = table("tdoc");
    ASSERT_TRUE(t->append_blank().ok());
    const std::pair<const char*, Value> f[] = {
        {"NRJUR", Value(tjur_key(j))}, {"COD", Value(code)},     {"MODEL", Value("A")},
        {"DENUM", Value(code)},        {"DESCH", Value(true)},   {"OK", Value(std::string(10, ' '))},
        {"DESCR", Value(tdoc_descriptor(memo, 'A', PageFormat{}).value_or(""))}, {"NB_UPD", Value::num(0)}};
    for (const auto& [name, v] : f) ASSERT_TRUE(t->put(name, v).ok()) << name;
    ASSERT_TRUE(t->commit().ok());
  }
};

// The closed sheet of the cash desk prints from the opening balance to its
// own balance, with the settled payment among its documents; the bank's
// month prints its opening sheet (a balance only, reported) and its open
// statement, whose missing balance prints as the empty record.
TEST_F(IncPfilaTest, SheetsPrintThroughTheJournalsTemplate) {
  struct Case {
    const char *name, *journal, *sheet, *number, *mode;
    std::string listing, golden_file, title;
    bool reported;
  };
  const Case cases[] = {
      {"one closed sheet", "MIC", "260001", "000001", "1", "F_260001.LST", "inc_pfila_mic_260001.lst",
       "Fila: 260001 din: MIC  ", false},
      // (Listing files are named in eight characters.)
      {"the month's sheets", "MIBRO", "260001", "101", "S", "F_FILE_S.LST",
       "inc_pfila_mibro_month.lst", "File: 260000 - 260001 din: MIBRO", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_lists();
    EXPECT_TRUE(print(c.journal, c.sheet, c.number, c.mode, "Enter Enter Enter").logical());
    EXPECT_TRUE(saw("Listare selectiva - Fila utilizator")) << seen_;
    EXPECT_TRUE(saw("--> Fila de casa / extras de cont")) << seen_;
    const std::map<std::string, std::string> got = listings();
    ASSERT_EQ(got.size(), 1u) << seen_;
    EXPECT_EQ(got.begin()->first, c.listing);
    EXPECT_EQ(got.begin()->second, test::golden_in("payments", c.golden_file, got.begin()->second));
    EXPECT_EQ(saw("Listare file utilizator"), c.reported) << seen_;
    // The browse stays where it stood.
    EXPECT_EQ(xb::text::trim(text(inc(), "NRDOC")), c.number);
  }
  EXPECT_EQ(report(), "\r\nListare  selectiva file utilizator:\r\n\r\n    MIBRO/260000\r\n*   Nu are incasari/plati !\r\n"
                      "    MIBRO/260001\r\n");
}

// The form shows each sheet's date and refuses what cannot be printed; Esc
// leaves without a listing.
TEST_F(IncPfilaTest, TheFormChecksTheModelAndTheSheets) {
  struct Case {
    std::vector<std::string> keys;  // one script a wait
    const char* shown;
  };
  // A field typed full moves on by itself, its refusal shown on the way.
  const Case cases[] = {
      {{"Enter"}, "/ 02/03/2026"},
      {{"Ctrl-Y Enter"}, "Cod model absent !"},
      {{"\"B\"", "Enter"}, "Tip document INEXISTENT !"},
      {{"Enter Enter Ctrl-Y \"269999\""}, "Fila inexistenta!"},
      {{"Enter Enter Ctrl-Y \"269999\""}, "/ ???"},
      {{"Enter Ctrl-Y \"260002\" Enter"}, "Fila de la nu este <= Fila pana la!"},
      {{"Enter F1"}, "MIC  /"},
  };
  for (const Case& c : cases) {
    clear_lists();
    ASSERT_TRUE(stand_on("MIC", "260001", "000001"));
    journal("MIC", "   ");
    run("INC_PFILA('1')", c.keys);
    EXPECT_TRUE(saw(c.shown)) << c.keys.front() << "\n" << seen_;
    EXPECT_TRUE(listings().empty()) << c.keys.front();
  }
}

// From the register: "Listare" > "Fila utilizator" prints the sheet the
// browse stands on (the cash desk's last record, on its open sheet).
TEST_F(IncPfilaTest, TheRegistersListingMenuPrintsTheCurrentSheet) {
  // The chart of accounts, attached as the program attaches it at start.
  ASSERT_TRUE(run("X_MAPW('C', 'vPLAX', {'cont'}, 'd')").logical()) << seen_;
  run("OP_INC()", {"Enter", "Right Right Right Right Right Right Enter", "Down Enter", "Enter Enter Enter", kToDisk});
  const std::map<std::string, std::string> got = listings();
  ASSERT_EQ(got.size(), 1u) << seen_;
  EXPECT_EQ(got.begin()->first, "F_260002.LST");
  EXPECT_NE(got.begin()->second.find("INCN  000002"), std::string::npos) << got.begin()->second;
}

// Each sheet prints as many copies as the template's page format asks.
TEST_F(IncPfilaTest, EachSheetPrintsTheTemplatesCopies) {
  dbf::Table* t = table("tdoc");
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (text(t, "COD") != "FILA ") continue;
    std::string memo = text(t, "DESCR");
    PageFormat f = tdoc_page_format(H_GETSUBMEMO(memo, "PgDescr:"));
    f.v[10] = 2;
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      ASSERT_TRUE(t->lock_record(t->recno()).ok());
      ASSERT_TRUE(t->put("DESCR", Value(tdoc_descriptor(memo, 'A', f).value_or(""))).ok());
      ASSERT_TRUE(t->unlock_record(t->recno()).ok());
    }
  }
  ASSERT_TRUE(t->commit().ok());
  print("MIC", "260001", "000001", "S", "Enter Enter Enter");
  const std::map<std::string, std::string> got = listings();
  ASSERT_EQ(got.size(), 1u) << seen_;
  const std::string& text = got.begin()->second;
  size_t copies = 0;
  for (size_t at = 0; (at = text.find("Sold final      1300.00", at)) != std::string::npos; ++at) ++copies;
  EXPECT_EQ(copies, 2u) << text;
  // The month's other sheets are printed too, the open one without a balance.
  EXPECT_NE(text.find("Fila deschisa"), std::string::npos) << text;
}

// Before the form: a journal without the template, an empty journal.
TEST_F(IncPfilaTest, NoTemplateOrNoRecordsRefuseAtOnce) {
  struct Case {
    const char *journal, *shown;
    bool without_template;
  };
  const Case cases[] = {
      {"MICXX", "Jurnal vid!", false},
      {"MIC", "Tip document: MIC  FILA  INEXISTENT !", true},
  };
  for (const Case& c : cases) {
    if (c.without_template) {
      dbf::Table* t = table("tdoc");
      for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
        if (text(t, "COD") == "FILA ") {
          vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
          ASSERT_TRUE(t->lock_record(t->recno()).ok());
          ASSERT_TRUE(t->put("COD", Value("FILX ")).ok());
          ASSERT_TRUE(t->unlock_record(t->recno()).ok());
        }
      ASSERT_TRUE(t->commit().ok());
    }
    ASSERT_TRUE(stand_on("MIC", "260001", "000001"));
    journal(c.journal, "   ");
    EXPECT_TRUE(run("INC_PFILA('1')").logical());
    EXPECT_TRUE(saw(c.shown)) << c.journal << "\n" << seen_;
    EXPECT_FALSE(saw("Listare selectiva - Fila utilizator")) << c.journal;
  }
}

// What stops the listing goes to the report, which is shown: a settled
// invoice or receipt that is not there, an error of the template.
TEST_F(IncPfilaTest, WhatStopsTheListingIsReported) {
  struct Case {
    const char* name;
    Cash doc;
    const char* settles;
    const char* kind;
    bool bad_template;
    std::string line;
  };
  const Case cases[] = {
      {"missing invoice", {"MIC", "260002", day(2026, 3, 6), "I", "INCN ", "000003", 0, 10, ""}, "000099", " ", false,
       "**  MVF  /000099 -factura INEXISTENTA !"},
      {"missing receipt", {"MIC", "260002", day(2026, 3, 6), "P", "PLN  ", "000003", 0, 10, ""}, "260099", "F", false,
       "**  260099Receptie INEXISTENTA !"},
      {"template error", {"MIC", "260002", day(2026, 3, 6), "I", "INCN ", "000003", 0, 10, ""}, "", " ", true, "*** "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reopen(4.9, day(2026, 3, 20));
    clear_lists();
    add_cash(c.doc);
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      ASSERT_TRUE(stand_on("MIC", "260002", "000003"));
      ASSERT_TRUE(inc()->put("NRFAC", Value(c.settles)).ok());
      ASSERT_TRUE(inc()->put("TIPFACT", Value(c.kind)).ok());
      ASSERT_TRUE(inc()->commit().ok());
    }
    if (c.bad_template) add_type("MIC", "FILA ", "#INCEPUT 1\r\n#RIND 1\r\n{X  }\r\n", "X;Eroare;1 + 'a';C4\r\n");
    print("MIC", "260002", "000003", "1", "Enter Enter Enter");
    const std::string r = report();
    EXPECT_NE(r.find("    MIC  /260002\r\n" + c.line), std::string::npos) << r;
    EXPECT_TRUE(saw("Listare file utilizator")) << seen_;
  }
}

}  // namespace
}  // namespace vd::inctest

namespace vd::inctest {
namespace {

using DemoCashTest = IncTest;

double stored_number(dbf::Table* t, const char* key, const std::string& value, const char* field,
                     const char* journal = nullptr) {
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value k, j;
    (void)t->get(key, &k);
    (void)t->get("NRJUR", &j);
    if (!t->deleted() && k.is_string() && k.str() == value && (!journal || j.str() == journal)) {
      Value v;
      return t->get(field, &v).ok() && v.is_number() ? v.n() : -1;
    }
  }
  return -1;
}

// The demo's bank payment is validated: what it settles
// shows it paid, and invalidating it through the validation takes back
// exactly what it booked.
TEST_F(DemoCashTest, TheDemoPaymentsAreBookedOnWhatTheySettle) {
  struct Row {
    const char* number;
    const char* table;
    const char* key;
    const char* settled;
    const char* paid;
    double amount;
  };
  const Row rows[] = {
      {"102/01", "tran", "NRTRAN", "P00002", "PLA", 968.00},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(stand_on("MIBRO", "260001", r.number)) << r.number;
    EXPECT_EQ(text(inc(), "STARE"), "V  ") << r.number;
    EXPECT_DOUBLE_EQ(number(inc(), "SUMA"), r.amount) << r.number;
    EXPECT_DOUBLE_EQ(number(inc(), "SUMAFAC"), r.amount) << r.number;
    EXPECT_DOUBLE_EQ(stored_number(table(r.table), r.key, r.settled, r.paid), r.amount) << r.number;
  }
  // The split transfer's rest is an advance that settles nothing; the
  // suppliers' receipts stay unpaid.
  ASSERT_TRUE(stand_on("MIBRO", "260001", "102/02"));
  EXPECT_EQ(text(inc(), "NRFAC"), std::string(6, ' '));
  EXPECT_DOUBLE_EQ(number(inc(), "SUMA"), 32);
  for (const char* receipt : {"260001", "260002"})
    EXPECT_DOUBLE_EQ(stored_number(table("tran"), "NRTRAN", receipt, "PLA"), 0) << receipt;
  // The client's advance settles nothing and waits for its validation.
  ASSERT_TRUE(stand_on("MIBRO", "260001", "201"));
  EXPECT_EQ(text(inc(), "NRFAC"), std::string(6, ' '));
  EXPECT_EQ(text(inc(), "STARE"), "   ");
  ASSERT_TRUE(stand_on("MIBRO", "260001", "102/01"));
  journal("MIBRO", "   ");
  nl::set_public("DATAMARFA", Value(day(2026, 3, 1)));
  INC_READ();
  run("INC_VALID('   ')");
  ASSERT_TRUE(stand_on("MIBRO", "260001", "102/01"));
  EXPECT_EQ(text(inc(), "STARE"), "   ") << seen_;
  EXPECT_DOUBLE_EQ(stored_number(table("tran"), "NRTRAN", "P00002", "PLA"), 0) << seen_;
}

}  // namespace
}  // namespace vd::inctest
