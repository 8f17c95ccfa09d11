// Receipts imported by VDREMI unattended from a text file whose values go
// to the package record as text: a value that does not fit its table
// field refuses its receipt and fails the run, naming receipt, field and
// value; tables another station holds locked fail it naming the table.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/vdremi/vdremi_fixture.h"
#include "tests/receipts/tranx/tranx_scripts.h"

namespace vd::test {
namespace {

// The import package of the tests, one transaction per receipt, reading
// TMP/TRAN.TXT.
Command import_command() {
  std::string script = doctest::tran_import_script("D", true);
  const std::string decl = "#PAC_DECL\r\n";
  script.insert(script.find(decl) + decl.size(), "T_FTXT := H_FILEPATHES[FIL_TMP] + \"TRAN.TXT\"\r\n");
  return {"ITRANV", "Import receptii", script};
}

struct Receipt {
  std::string number = "260102", date = "20260320", article = "BAUT003", quantity = "10.000";
};

// A receipt of supplier 1002 (document "FFB " + its last digit) with one lot.
std::string receipt_text(const Receipt& r) {
  return "H;MRF;" + r.number + ";" + r.date + ";NIRC;A;FFB " + r.number.substr(5, 1) + ";20260320;F;1002;50.00;9.50\r\n" +
         "L;M1;" + r.article + ";" + r.quantity + ";5.0000;0;0\r\n";
}

class PacBatchRefusalTest : public VdremiTest {
 protected:
  // A fresh demo database (working month March 2026) with the package.
  void start() {
    vdinit::Options o;
    o.working_month = xb::Date::from_ymd(2026, 3, 1);
    build(o);
    add_commands({import_command()});
  }
  void write_receipts(const std::string& text) { std::ofstream(dir_ + "TMP/TRAN.TXT", std::ios::binary) << text; }

  // The numbers of the live receipts and of the lots from 2601xx on.
  std::vector<std::string> imported(const char* file) {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + file, {false, true}, &t).ok());
    if (!t) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value v;
      if (!t->deleted() && t->get("NRTRAN", &v).ok() && v.str().rfind("2601", 0) == 0) out.push_back(v.str());
    }
    (void)t->close();
    return out;
  }
};

TEST_F(PacBatchRefusalTest, AValueThatDoesNotFitItsFieldRefusesItsReceiptAndFailsTheRun) {
  struct Case {
    const char* name;
    Receipt second;
    std::string said;  // "" when the run succeeds
  };
  const Case cases[] = {
      {"good values", {}, ""},
      {"a quantity in words", {.quantity = "zece"},
       "Receptia MRF 260102 FFB 2, campul CANT: valoare incorecta \"zece\" (nu este numar) !"},
      {"an article code longer than the field", {.article = "BAUT003-CUTIE-MARE"},
       "Receptia MRF 260102 FFB 2, campul CODMAT: valoare incorecta \"BAUT003-CUTIE-MARE\" (mai lung de 15 "
       "caractere) !"},
      {"a receipt number longer than the field", {.number = "2601021"},
       "Receptia MRF 2601021 FFB 2, campul JRN_NR: valoare incorecta \"2601021\" (mai lung de 6 caractere) !"},
      {"a quantity wider than the field", {.quantity = "123456789012"},
       "Receptia MRF 260102 FFB 2, campul CANT: valoare incorecta \"123456789012\" (nu incape in 14,3 pozitii) !"},
      {"a date that does not exist", {.date = "20260231"},
       "Receptia MRF 260102 FFB 2, campul JRNDATA: valoare incorecta \"20260231\" (data inexistenta) !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    write_receipts(receipt_text({.number = "260101"}) + receipt_text(c.second));
    Outcome r = run("", "ITRANV");
    const bool refused = !c.said.empty();
    EXPECT_EQ(r.code, refused ? 1 : 0) << r.out << r.err;
    if (refused) {
      EXPECT_NE(r.out.find("\n*** " + c.said + "\n"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("\nEROARE: Operatia ITRANV nu s-a terminat normal ! " + c.said + "\n"), std::string::npos)
          << r.out;
    }
    // The receipt before stays; nothing of the refused one does.
    const std::vector<std::string> kept =
        refused ? std::vector<std::string>{"260101"} : std::vector<std::string>{"260101", "260102"};
    EXPECT_EQ(imported("TRAN"), kept);
    EXPECT_EQ(imported("LOTM"), kept);
    EXPECT_FALSE(exists("data/JURNAL/JURMARFA.JUR"));
  }
}

// Another station holds the receipts all through the import, locked or
// opened exclusively: the run fails, its end and its collected messages say
// which table and why, and nothing is imported.
TEST_F(PacBatchRefusalTest, TablesHeldByAnotherStationFailTheRunNamingTheTable) {
  for (const bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "opened exclusively" : "locked");
    start();
    write_receipts(receipt_text({.number = "260101"}));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t station = ::fork();
    if (station == 0) {
      std::unique_ptr<dbf::Table> t;
      if (dbf::Table::open(dir_ + "TRAN", {exclusive, false}, &t).ok() && (exclusive || t->lock_table().ok()))
        (void)!::write(ready[1], "L", 1);
      ::pause();
      ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    Outcome r = run("", "ITRANV");
    ::kill(station, SIGKILL);
    ::waitpid(station, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    const std::string why = "Fisier blocat de alta statie: TRAN (Receptii si intrari) !";
    EXPECT_NE(r.out.find("\n*** " + why + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nEROARE: Operatia ITRANV nu s-a terminat normal ! " + why + "\n"), std::string::npos)
        << r.out;
    const std::vector<LogRow> rows = log_rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().oper, "!");
    EXPECT_EQ(rows.back().text.rfind("Operatia ITRANV nu s-a terminat normal ! Fisier blocat de alta statie: TRAN", 0),
              0u)
        << rows.back().text;
    EXPECT_TRUE(imported("TRAN").empty());
  }
}

}  // namespace
}  // namespace vd::test
