// The walk a new user takes through VDREMT on the demo: extract the sales
// and purchase journals of the working month, run the declaration 300 and
// read its rows, then initialise the next period.  The real program runs
// on a fresh demo whose invoices are validated (the demo leaves them to be
// validated in VDREMI); keys go in, the snapped screens are read.
#include "tests/support/program_run.h"

namespace vd::test {
namespace {

// One step: keys, then the screen is taken; the texts it must show and
// one it must not.
struct Step {
  const char* name;
  std::string keys;
  std::vector<std::string> shown;
  std::string absent = "";
};

class DeclarationWalk : public ProgramRunTest {
 protected:
  DeclarationWalk() { program_ = VDREMT_PROGRAM; }

  void build_demo() {
    vdinit::Options o;
    o.working_month = xb::Date::from_ymd(2025, 3, 1);
    ASSERT_NO_FATAL_FAILURE(build(o));
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "FAC.DBF", {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      ASSERT_TRUE(t->put("STARE", xb::Value("V  ")).ok());
    ASSERT_TRUE(t->close().ok());
  }
};

// From the main menu: Sit.TVA, a journal's menu, its operation 01 (Da),
// its window; Esc twice leaves the window and the journal's menu.
// clang-format off
const Step kSteps[] = {
    {"the main menu in the working month", "Wait 0.3 Snap",
     {"DEMO COMERT / Martie 2025", "│Init.│Sit.TVA│Declaratii│"}},
    {"the sales journal's extraction asks", "Right Enter Wait 0.3 Down Enter Wait 0.3 Snap",
     {"Extragere jurnal vanzari", "Executati ?"}},
    {"the sales journal holds the month's invoices", "Enter Wait 1 Up Enter Wait 0.5 Snap",
     {"2025.03  000001 2025.03.10 FACT", "2025.03  000001 2025.03.15 RETUR"}},
    {"the purchase journal holds the month's receipts",
     "Esc Wait 0.3 Esc Wait 0.3 Down Enter Wait 0.3 Down Enter Wait 0.3 Enter Wait 1 Up Enter Wait 0.5 Snap",
     {"2025.03  250001 F 2025.03.03 NIRC", "2025.03  P00002 F 2025.03.09 SERV"}},
    {"the declaration's operation asks",
     "Esc Wait 0.3 Esc Wait 0.3 Right Enter Wait 0.3 Down Enter Wait 0.5 Snap",
     {"Calcul decont 300 din jurnale", "Executati ?"}},
    {"the declaration's sales rows", "Enter Wait 1 Up Enter Wait 0.5 Snap",
     {"│09          4          644.20           83.07 Livrari de bunuri si prestari de│",
      "│17          4          644.20           83.07 Total taxa colectata (rd. 01 la │",
      "│10          0            0.00            0.00 Livrari de bunuri si prestari de│"}},
    {"the declaration's purchase rows", "PgDn Wait 0.3 Snap",
     {"│22          2         1156.00          199.76 Achizitii de bunuri si servicii │",
      "│27          3         1956.00          199.76 Total taxa dedusa (rd. 20 la 26)│"}},
    {"the closing check of the period",
     "Esc Wait 0.3 Esc Wait 0.3 Left Left Wait 0.3 Down Enter Wait 0.5 Snap",
     {"Verificare inchidere perioada", "Ati inchis perioada Martie 2025 si"}},
    {"the confirmation names both periods", "Left Enter Wait 0.5 Snap",
     {"Perioada curenta   : Martie 2025", "Perioada urmatoare : Aprilie 2025", "Initializati ?"}},
    {"the next period is current", "Left Enter Wait 1 Snap",
     {"DEMO COMERT / Aprilie 2025"}, "nereusita"},
};
// clang-format on

TEST_F(DeclarationWalk, JournalsDeclarationAndTheNextPeriod) {
  ASSERT_NO_FATAL_FAILURE(build_demo());
  std::string keys;
  for (const Step& s : kSteps) keys += s.keys + "\n";
  const Outcome r = run(keys + "Esc Wait 0.5 Enter");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  const std::vector<std::string> screens = screens_of(r.screens);
  ASSERT_GE(screens.size(), std::size(kSteps)) << r.screens;
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    const Step& s = kSteps[i];
    for (const std::string& text : s.shown)
      EXPECT_NE(screens[i].find(text), std::string::npos) << s.name << ": " << text << "\n" << screens[i];
    if (!s.absent.empty()) {
      EXPECT_EQ(screens[i].find(s.absent), std::string::npos) << s.name << "\n" << screens[i];
    }
  }
}

}  // namespace
}  // namespace vd::test
