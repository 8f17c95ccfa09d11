// The partner VAT-status tests' data directory: firms, general commands,
// the state record's parameters, the temporary folder, the reports
// program's periods (l_) and a small receipts table; the web service's
// clock is a counter the test moves, and its pauses are only noted.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/data/journal_gate.h"
#include "framework/session/batch.h"
#include "framework/commands/gcmd.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "reference/pattern/ref_schema.h"
#include "reference/partners/tvai.h"
#include "tests/support/company_periods.h"
#include "tests/reference/part_fixture.h"
#include "tests/reference/tvai_server.h"

namespace vd::test {

using xb::Value;

// Dates are built through xb::Date::from_ymd, so ymd(2026, 3, 1) is the first of March 2026.
inline xb::Date ymd(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// The reports program's periods.
inline const schema::TableLayout& periods() { return vdtest::company_periods(); }

// Receipts: the fields the previous-receipt lookup reads, ordered as the
// receipts' own table (3: supplier).
inline const schema::TableLayout& receipts() {
  // The third index keys on TIPFURN+FURNIZOR, the supplier order the previous-receipt lookup
  // reads; the layout is built once as a function-local static, so every call returns the same
  // object.
  static const schema::TableLayout t{"tran", "TRAN", "Receptii",
                                     {{"NRTRAN", 'C', 8, 0}, {"DATAINT", 'D', 8, 0}, {"TIPFURN", 'C', 1, 0},
                                      {"FURNIZOR", 'C', 7, 0}, {"TVAIFURN", 'C', 1, 0}, {"STARE", 'C', 3, 0}},
                                     {{"TRAN", "NRTRAN"}, {"TRAND", "DTOS(DATAINT)"}, {"TRANF", "TIPFURN+FURNIZOR"}},
                                     "NRTRAN"};
  return t;
}

// One object of the service's answer.
struct Found {
  // Written into the answer unquoted, so it must be digits; the date is written quoted.
  const char* cui;
  const char* date;
  bool payer = true, on_receipt = false, inactive = false;
  std::string name = "ALFA SRL";
};

// Booleans become the JSON literals true or false; every other field is fixed text, so only cui,
// date, name and the three flags differ between objects.
inline std::string json_of(const Found& f) {
  auto b = [](bool v) { return v ? "true" : "false"; };
  return std::string("{\"cui\":") + f.cui + ",\"data\":\"" + f.date + "\",\"denumire\":\"" + f.name +
         "\",\"adresa\":\"STR. LUNGA 1, CLUJ\",\"scpTVA\":" + b(f.payer) +
         ",\"data_inceput_ScpTVA\":\"2010-01-01\",\"data_sfarsit_ScpTVA\":\"\",\"data_anul_imp_ScpTVA\":\"\","
         "\"mesaj_ScpTVA\":\"platitor\",\"statusTvaIncasare\":" +
         b(f.on_receipt) +
         ",\"dataInceputTvaInc\":\"2014-01-01\",\"dataSfarsitTvaInc\":\"\",\"dataActualizareTvaInc\":\"\","
         "\"dataPublicareTvaInc\":\"\",\"tipActTvaInc\":\"\",\"statusInactivi\":" +
         b(f.inactive) + ",\"dataInactivare\":\"\",\"dataReactivare\":\"\",\"dataPublicare\":\"\",\"dataRadiere\":\"\"}";
}

// Objects are joined with commas, so an empty vector gives "found":[] and two give
// "found":[{...},{...}]; cod is always 200 and notfound always empty.
inline std::string answer_of(const std::vector<Found>& found) {
  std::string items;
  for (const Found& f : found) items += (items.empty() ? "" : ",") + json_of(f);
  return "{\"cod\":200,\"message\":\"SUCCESS\",\"found\":[" + items + "],\"notfound\":[]}";
}

// The users' command of the examples: the flags from the web service.
inline constexpr const char* kQanafFromService =
    "#IF GET_CIFANAFWS(H_QANAF[1][1][1], H_QANAF[1][1][2], @V0, @V1) .AND. VALTYPE(V0) == \"H\"\r\n"
    "H_QANAF[3] := IIF(V0[\"statusInactivi\"], \"D\", \"N\") + IIF(V0[\"scpTVA\"], \"D\", \"N\") + "
    "IIF(V0[\"statusTvaIncasare\"], \"D\", \"N\") + \" \"\r\n"
    "#ELSE\r\n"
    "H_QANAF[4] := V1\r\n"
    "#ENDIF\r\n";

class TvaiTest : public RefDataTest {
 protected:
  // Runs the base setup first, then batch mode, the firm, general-command and state tables, the
  // catalogued temporary folder, and one state record dated 2026-03-01 matching DATAMARFA.
  void SetUp() override {
    RefDataTest::SetUp();
    set_public("ApelBat", Value(true));
    H_SETBAT(true);
    for (const schema::TableLayout* t : {&schema::firm(), &schema::gcmd(), &schema::stat()}) add_table(*t);
    std::filesystem::create_directories(dir_.path() + "tmp");
    catalog_append({"tmp", dir_.path() + "tmp/", dir_.path() + "tmp/TMP", "Temporare",
                    std::vector<std::string>(kIndexSlots), "", "W", {}});
    add_rows("stat", {{{"DATA", Value(ymd(2026, 3, 1))}}});
    set_public("DATAMARFA", Value(ymd(2026, 3, 1)));
    reset_tvai_state();
    // The service's clock reads clock_, and each pause is recorded and advances clock_ instead of
    // sleeping: a 0.5 pause moves 1000 to 1000.5.
    set_anafws_clock({[this] { return clock_; }, [this](double s) {
                        pauses_.push_back(s);
                        clock_ += s;
                      }});
  }
  // Clears the VAT-status state before unhooking the clock, and leaves batch mode before the base
  // teardown.
  void TearDown() override {
    reset_tvai_state();
    set_anafws_clock({});
    reset_gcmd_state();
    H_SETBAT(false);
    RefDataTest::TearDown();
  }

  void params(const std::string& text) {
    // Rewrites the first state record's DESCR without journaling; the alias is closed afterwards
    // so no test starts with stat open.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open("stat");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->lock_record().ok());
    // The memo starts empty, so DESCR ends up holding only this parameter sub-memo and replaces
    // any earlier parameters.
    std::string memo;
    ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo, text));
    ASSERT_TRUE(t->put("DESCR", Value(memo)).ok());
    ASSERT_TRUE(t->commit().ok());
    ASSERT_TRUE(t->unlock().ok());
    H_CLOSEALIAS("stat");
  }
  // The service's address, one try of a short time limit.
  void service_at(const std::string& address, int tries = 1) {
    // service_at(a, 3) writes ADRESA = "a", TIMP = 0.5 and INCERCARI = 3 under [ANAFWS].
    params("[ANAFWS]\r\nADRESA = \"" + address + "\" // the service\r\nTIMP = 0.5\r\nINCERCARI = " + std::to_string(tries) +
           "\r\n");
  }
  void command(const std::string& script) {
    // Each call appends another Q_ANAF row rather than replacing one.
    add_rows("gcmd", {{{"COD", Value("Q_ANAF")}, {"NUME", Value("Stare ANAF")}, {"DESCH", Value(true)},
                       {"CMD", Value(script)}}});
  }
  // Empties a table.
  void clear(const char* alias) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    // Removes every row with zap, then closes the alias again.
    ASSERT_TRUE(H_USEALIAS(alias, Value(), "E", 0));
    dbf::Table* t = work_areas().table(catalog_entry(alias));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->zap().ok());
    H_CLOSEALIAS(alias);
  }
  std::string tmp_files() {
    // Each file name is followed by a space; an empty folder gives "".
    std::string names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "tmp"))
      names += e.path().filename().string() + " ";
    return names;
  }
  static std::string messages() {
    // Each batch line is followed by a newline, so no lines give "".
    std::string all;
    for (const std::string& l : batch_lines()) all += l + "\n";
    return all;
  }

  // Starts at 1000 and moves only through the pause hook.
  double clock_ = 1000;
  std::vector<double> pauses_;
};

}  // namespace vd::test
