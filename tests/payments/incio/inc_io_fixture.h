// The cash packages' tests: the cash documents' demo database with the
// package commands a test adds, run unattended (messages collected).
#pragma once

#include <filesystem>
#include <map>

#include "framework/commands/gcmd.h"
#include "framework/data/journal.h"
#include "framework/data/schema.h"
#include "framework/session/batch.h"
#include "goods/packages/functions.h"
#include "payments/incio/inc_io.h"
#include "tests/payments/inc_fixture.h"

namespace vd::inctest {

// A record of an import package: field -> xBase expression.
using PacRow = std::map<std::string, std::string>;

inline std::string q(const std::string& s) { return "\"" + s + "\""; }

// An import package of the rows, with the journaling mode.  The closing
// sections note the state in X_1.
inline std::string import_script(const std::vector<PacRow>& rows, const std::string& mode = "P") {
  std::string list;
  for (const PacRow& r : rows) {
    // A statement a pair: the declarations' lines are short.
    list += "AADD(T_REC, {})\r\n";
    for (const auto& [k, v] : r) list += "AADD(ATAIL(T_REC), {" + q(k) + ", " + v + "})\r\n";
  }
  return "#PAC_DECL\r\nT_REC := {}\r\n" + list + "T_I := 1\r\n#SFIRSIT_PAC_DECL\r\n"
         "#PAC_INCEPUT\r\nPAC_WRITEFLD(\"PAC_JURNALIZARE\", " + q(mode) + "); PAC_WRITEFLD(\"PAC_SFR\", LEN(T_REC) == 0)\r\n"
         "#SFIRSIT_PAC_INCEPUT\r\n"
         "#PAC_RIND\r\nAEVAL(T_REC[T_I], {|p| PAC_WRITEFLD(p[1], p[2])})\r\n#SFIRSIT_PAC_RIND\r\n"
         "#PAC_URM\r\nT_I := T_I + 1; PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_REC))\r\n#SFIRSIT_PAC_URM\r\n"
         "#PAC_SFIRSIT2\r\nX_1 := PAC_READFLD(\"PAC_STARE\")\r\n#SFIRSIT_PAC_SFIRSIT2\r\n";
}

class IncIoTest : public IncTest {
 protected:
  void SetUp() override {
    IncTest::SetUp();
    batch_on();
    register_packages_functions(rt().registry());
    // The chart of accounts, attached as the program attaches it at start.
    EXPECT_TRUE(rt().eval("X_MAPW('C', 'vPLAX', {'cont'}, 'd')").logical());
    // Its warning about the company is not the tests' business.
    H_SETBAT(false);
    H_SETBAT(true);
  }
  void TearDown() override {
    reset_journal_state();
    reset_gcmd_state();
    H_SETBAT(false);
    IncTest::TearDown();
  }
  void batch_on() {
    nl::set_public("ApelBat", Value(true));
    nl::set_public("X_1", Value(""));
    nl::set_public("DATAMARFA", Value(day(2026, 3, 1)));
  }

  static std::string X_1() { return var_text("X_1"); }

  void add_command(const std::string& code, const std::string& script) {
    ASSERT_TRUE(reftest::append(dir_, schema::gcmd(),
                                {{{"COD", Value(code)}, {"NUME", Value("Pachet")}, {"DESCH", Value(true)},
                                  {"CMD", Value(script)}}})
                    .ok());
  }

  // The live records of a journal: "sheet type number lei".
  static std::vector<std::string> records(const char* journal) {
    std::vector<std::string> out;
    dbf::Table* t = inc();
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (!t->deleted() && text(t, "NRJUR") == tjur_key(journal) && text(t, "TIPIP") != "S")
        out.push_back(text(t, "NRFILA") + " " + text(t, "TIPDOC") + xb::text::trim(text(t, "NRDOC")) + " " +
                      std::to_string(static_cast<long long>(number(t, "SUMA") * 100)));
    return out;
  }

  // Event-log entries {phase, text} whose text begins "Import: ".
  std::vector<std::pair<std::string, std::string>> import_log() {
    std::vector<std::pair<std::string, std::string>> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + "HLOG", {false, true}, &t).ok());
    if (!t) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      const std::string txt = xb::text::rtrim(text(t.get(), "SD03"));
      if (txt.rfind("Import: ", 0) == 0) out.emplace_back(xb::text::rtrim(text(t.get(), "SD02")), txt);
    }
    (void)t->close();
    return out;
  }
};

}  // namespace vd::inctest
