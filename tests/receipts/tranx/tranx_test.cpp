// Receipts in packages: the round trip of a journal's receipts and lots
// between two demo databases through a text file, the prices a lot is
// given, and each refusal with what stays.
#include "framework/data/journal_gate.h"
#include "receipts/tran/tran.h"
#include "receipts/tranv/tran_valid.h"
#include "receipts/tranx/tranx.h"
#include "tests/receipts/tranx/tranx_fixture.h"
#include "tests/receipts/tranx/tranx_scripts.h"

namespace vd::doctest {
namespace {

bool of_journal(dbf::Table& t, const char* j) { return field(t, "NRJUR") == j; }

class TranxTest : public DocPackageTest {
 protected:
  static std::string var_x1() { return nl::var_text("X_1"); }
  // The receipt numbers of a journal and their lots.
  std::vector<std::string> receipts(const char* journal) {
    return rows("TRAN", {"NRTRAN", "TIPDCM", "DATAINT", "NRDOC", "FURNIZOR", "VAL", "STARE"},
                [journal](dbf::Table& t) { return of_journal(t, journal); });
  }
  std::vector<std::string> lots(const std::vector<std::string>& numbers) {
    return rows("LOTM", {"NRTRAN", "CODMAT", "GEST", "STOCI", "PACH", "PLIV", "PVIN", "PCONT"},
                [numbers](dbf::Table& t) {
                  return std::find(numbers.begin(), numbers.end(), field(t, "NRTRAN")) != numbers.end();
                });
  }
};

TEST_F(TranxTest, AJournalsReceiptsTravelToAnotherDatabaseAndBack) {
  add_command("ETRANT", kTranExport);
  EXPECT_TRUE(TRAN_EXPORT("ETRANT", "MRF")) << ::testing::PrintToString(batch_lines());
  const std::string first = slurp(files_ + "DOC1.TXT");
  EXPECT_EQ(first,
            "H;MRF;260001;20260303;NIRC;A;FFB 10231;20260303;F;1002;477.30;47.30\r\n"
            "L;D1  ;ALIM001;100.000;2.5000;3.2000;3.5500\r\n"
            "L;D1  ;ALIM002;50.000;3.6000;4.5000;5.0000\r\n"
            "H;MRF;260002;20260305;NIRC;A;FFB 10275;20260305;F;1002;878.46;152.46\r\n"
            "L;M1  ;BAUT003;120.000;4.8000;6.2000;7.5000\r\n"
            "L;M1  ;BIRO002;200.000;0.7500;1.2000;1.4500\r\n"
            "H;MRF;260003;20260308;NIRC;A;FAC 555;20260308;F;1001;221.43;38.43\r\n"
            "L;D1  ;CURAT01;30.000;6.1000;8.2000;9.9200\r\n");

  // The second database: the demo without its MRF receipts and their lots.
  restart();
  std::vector<std::string> numbers;
  for (const std::string& r : receipts("MRF")) numbers.push_back(r.substr(0, r.find('|')));
  remove_rows("LOTM", [&](dbf::Table& t) {
    return std::find(numbers.begin(), numbers.end(), field(t, "NRTRAN")) != numbers.end();
  });
  remove_rows("TRAN", [](dbf::Table& t) { return of_journal(t, "MRF"); });
  add_command("ITRANT", tran_import_script("D"));
  // The packages' menu reaches the import of one journal by its name.
  EXPECT_TRUE(rt().eval("TRAN_JIMPORT('ITRANT', 'MRF')").logical()) << ::testing::PrintToString(batch_lines());
  EXPECT_EQ(receipts("MRF").size(), numbers.size());
  nl::set_public("T_FTXT", Value(files_ + "DOC2.TXT"));
  add_command("ETRANT", kTranExport);
  EXPECT_TRUE(TRAN_EXPORT("ETRANT", "MRF"));
  EXPECT_EQ(slurp(files_ + "DOC2.TXT"), first);
  // Imported, not validated; the recording price is the purchase price.
  EXPECT_EQ(receipts("MRF")[0], "260001|NIRC|03/03/2026|FFB 10231|1002|477.30|");
  EXPECT_EQ(lots({"260001"})[0], "260001|ALIM001|D1|100.000|2.5000|3.2000|3.5500|2.5000");
}

Doc receipt(const std::string& number, const std::string& article = "BAUT003") {
  return {{{"JRN_COD", q("MRF")}, {"JRN_NR", q(number)}, {"JRNDATA", "STOD(\"20260320\")"}, {"DOC_TIP", q("NIRC")},
           {"DOC_MODEL", q("A")}, {"DOC_NR", q("F1")}, {"DOC_DATA", "STOD(\"20260320\")"}, {"PART_TIP", q("F")},
           {"PART_COD", q("1002")}, {"DOC_VAL", "100"}},
          {{{"GEST", q("M1")}, {"CODMAT", q(article)}, {"CANT", "10"}, {"PUACH", "50"}, {"PULIV", "0"}, {"PUVIN", "0"}}}};
}


// A receipt of 10 kg of flour bought at 2.50 and delivered at 3.00 (markup
// 20 %), made once in the form and once by the import: its lot carries the
// purchase price as recording and initial price from the start, and
// "Calcul" and the final validation give both the same prices and totals,
// added up by hand: purchase 10 x 2.50 = 25.00, VAT 11 % 2.75, total 27.75;
// sale price 3.00 + 11 % = 3.33.
TEST_F(TranxTest, ImportedLotsCarryThePricesOfLotsMadeInTheForm) {
  add_command("ITRF", package({with(receipt("269001", "ALIM001"), {{"DOC_VAL", "27.75"}},
                                     {{"GEST", q("D1")}, {"PUACH", "2.5"}, {"PULIV", "3"}})},
                              "P"));
  ASSERT_TRUE(TRAN_IMPORT("ITRF")) << ::testing::PrintToString(batch_lines());
  attach_chart();
  H_SETBAT(false);
  run("OP_TRAN()", "",
      {"Enter",                                    // journal MRF
       "Right Right Right Enter",                  // Adaugare
       "Down Down Down Down Down Down Enter",       // type NIRC, the last
       "Ctrl-Y \"269002\" Enter Enter \"D1\" Enter",  // number, date, location
       "Enter \"1002\" Enter",                     // supplier
       "Enter \"F2\" Enter Enter Enter",            // its document, date, due date
       "\"1Ax\" Enter \"27.75\" Enter",          // VAT code, total (its VAT from the lots)
       "Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter",  // no expenses, centre, order
       "\"ALIM001\" Enter", "\"10\" Enter \"2.5\" Enter Enter Enter \"20\" Enter Enter Enter Enter",
       "Esc", "Esc", "Esc", "Esc"});
  // The demo's receipt types offer no VAT operation to take, so the
  // imported header gets the one the clerk gave the typed one.
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "TRAN", {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (field(*t, "NRTRAN") == "269001") {
        ASSERT_TRUE(t->put("OPTVA", Value("1Ax  ")).ok());
      }
    ASSERT_TRUE(t->close().ok());
  }
  // The accounting price is the validation's to write: only the prices
  // before it, then with it.
  const auto prices_before = [this](const char* number) {
    return rows("LOTM", {"CODMAT", "STOCI", "PACH", "PINR", "PINI", "PLIV", "PVIN"},
                [number](dbf::Table& t) { return field(t, "NRTRAN") == number; });
  };
  const auto prices = [this](const char* number) {
    return rows("LOTM", {"CODMAT", "STOCI", "PACH", "PINR", "PINI", "PLIV", "PVIN", "PCONT"},
                [number](dbf::Table& t) { return field(t, "NRTRAN") == number; });
  };
  const auto header = [this](const char* number) {
    return rows("TRAN", {"VAL", "STARE"}, [number](dbf::Table& t) { return field(t, "NRTRAN") == number; });
  };
  const std::vector<std::string> lot = {"ALIM001|10.000|2.5000|2.5000|2.5000|3.0000|3.3300|2.5000"};
  for (const char* number : {"269001", "269002"}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(prices_before(number), std::vector<std::string>{"ALIM001|10.000|2.5000|2.5000|2.5000|3.0000|3.3300"})
        << seen_;
  }
  // The final validation asks the supplier's VAT status: with no service
  // and no earlier receipt of the supplier to take it from, it says so.
  const std::vector<std::string> unknown = {"*   Starea TVA a partenerului nu a putut fi aflata !"};
  struct Case {
    const char* state;
    const char* stare;
    std::vector<std::string> said;
  } cases[] = {{"C  ", "", {}}, {"V  ", "V", unknown}};
  for (const Case& c : cases)
    for (const char* number : {"269001", "269002"}) {
      SCOPED_TRACE(std::string(number) + " " + c.state);
      ASSERT_TRUE(H_USEALIAS(AliasList{"tran"}));
      dbf::Table* t = areas().table(areas().area_of("tran"));
      ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value(number), false).ok() && t->found());
      (void)areas().select(areas().area_of("tran"));
      TRAN_READ();
      nl::set_public("X_OPER", Value("E"));
      H_SETBAT(true);
      const size_t said = batch_lines().size();
      EXPECT_TRUE(TRAN_VALID(c.state));
      EXPECT_EQ(messages_since(said), c.said);
      H_CLOSEALIAS({"tran"});
      EXPECT_EQ(prices(number), lot);
      EXPECT_EQ(header(number), std::vector<std::string>{std::string("27.75|") + c.stare});
    }
}

// The demo's purchase types: a receipt owes the supplier the lots' value
// and their VAT; under reverse charge ("#") the supplier invoiced no VAT
// and is owed the value alone, the VAT (10 x 30.00 at 21 % = 63.00) being
// the company's own to collect and deduct; an exempt purchase ("s") bears
// no VAT at all.
TEST_F(TranxTest, AReverseChargeReceiptOwesTheSupplierItsInvoiceWithoutVat) {
  struct Case {
    const char* code;
    const char* owed;
  } cases[] = {{"1Ax", "363.00"}, {"1Ax#", "300.00"}, {"1As", "300.00"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string number = "26903" + std::to_string(n);
    const std::string command = "ITRV" + std::to_string(n++);
    add_command(command, package({with(receipt(number), {}, {{"PUACH", "30"}})}, "P"));
    ASSERT_TRUE(TRAN_IMPORT(command)) << ::testing::PrintToString(batch_lines());
    ASSERT_TRUE(H_USEALIAS(AliasList{"tran"}));
    dbf::Table* t = areas().table(areas().area_of("tran"));
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value(number), false).ok() && t->found());
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      ASSERT_TRUE(t->lock_record().ok() && t->put("OPTVA", Value(c.code)).ok() && t->unlock().ok());
    }
    (void)areas().select(areas().area_of("tran"));
    TRAN_READ();
    nl::set_public("X_OPER", Value("E"));
    H_SETBAT(true);
    const size_t said = batch_lines().size();
    EXPECT_TRUE(TRAN_VALID("V  "));
    // No VAT-status service is reachable here: the warning says so and the
    // validation goes on.
    EXPECT_EQ(messages_since(said), std::vector<std::string>{"*   Starea TVA a partenerului nu a putut fi aflata !"});
    H_CLOSEALIAS({"tran"});
    EXPECT_EQ(rows("TRAN", {"VAL", "STARE"}, [&](dbf::Table& r) { return field(r, "NRTRAN") == number; }),
              std::vector<std::string>{std::string(c.owed) + "|V"});
  }
}

// Missing prices follow from those given and the article's VAT rate (21%).
TEST_F(TranxTest, ALotsMissingPricesFollowFromThoseGiven) {
  struct Case {
    const char* name;
    const char *purchase, *delivery, *sale;
    const char* lot;
  };
  const Case cases[] = {
      {"purchase only", "50", "0", "0", "50.0000|50.0000|60.5000|50.0000"},
      {"delivery only", "0", "40", "0", "40.0000|40.0000|48.4000|40.0000"},
      {"sale only", "0", "0", "121", "100.0000|100.0000|121.0000|100.0000"},
      {"all three kept", "30", "35", "50", "30.0000|35.0000|50.0000|30.0000"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string number = "26010" + std::to_string(n);
    add_command("ITRP" + std::to_string(n++),
                package({with(receipt(number), {}, {{"PUACH", c.purchase}, {"PULIV", c.delivery}, {"PUVIN", c.sale}})}, "P"));
    EXPECT_TRUE(TRAN_IMPORT("ITRP" + std::to_string(n - 1))) << ::testing::PrintToString(batch_lines());
    const auto l = lots({number});
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0], number + "|BAUT003|M1|10.000|" + c.lot);
  }
}

// A due date the package gives is kept unless it falls before the receipt's
// date; without one (or before) the suppliers' term (30 days) counts.
TEST_F(TranxTest, AReceiptsDueDateIsGivenOrFollowsFromTheTerm) {
  struct Case {
    const char* name;
    const char* given;  // "" for none
    const char* due;
  };
  const Case cases[] = {
      {"none given", "", "19/04/2026"},
      {"given after the date", "STOD(\"20260401\")", "01/04/2026"},
      {"given on the date", "STOD(\"20260320\")", "20/03/2026"},
      {"given before the date", "STOD(\"20260301\")", "19/04/2026"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string number = "26020" + std::to_string(n);
    Doc d = receipt(number);
    if (*c.given) d.header.push_back({"DOC_DSCAD", c.given});
    const std::string code = "ITRD" + std::to_string(n++);
    add_command(code, package({d}, "P"));
    EXPECT_TRUE(TRAN_IMPORT(code)) << ::testing::PrintToString(batch_lines());
    const auto due = rows("TRAN", {"NRTRAN", "FDSCAD"}, [&](dbf::Table& t) { return field(t, "NRTRAN") == number; });
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0], number + "|" + c.due);
  }
}

// Each refusal stops the import with its message; with a transaction per
// document the documents before stay, the refused one goes entirely.
TEST_F(TranxTest, ARefusedDocumentStopsTheImport) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> header, line;
    std::string message;
    bool line_twice = false;  // the refused receipt's line given a second time
  };
  const Case cases[] = {
      {"unknown journal", {{"JRN_COD", q("MRX")}}, {}, "Tip jurnal inexistent: MRX   !"},
      {"a family of journals", {{"JRN_COD", q("MR")}}, {}, "MR    nu este de ultimul nivel !"},
      {"unknown type", {{"DOC_TIP", q("ZZZ")}}, {}, "Tip document INEXISTENT: MRF  ZZZ  A"},
      {"existing number", {{"JRN_NR", q("260001")}}, {}, "Receptie existenta: 260001 !"},
      {"unknown supplier", {{"PART_COD", q("9999")}}, {}, "Furnizor INEXISTENT: F-9999"},
      {"unknown article", {}, {{"CODMAT", q("NUEXIST")}}, "Articolul NUEXIST nu exista in nomenclator !"},
      {"outside the working month", {{"JRNDATA", "STOD(\"20260220\")"}}, {},
       "Data nu este in luna curenta, F6 - modificare luna curenta"},
      // Values that do not fit the table field they go into ("#" is the
      // refused receipt's number).
      {"a quantity in words", {}, {{"CANT", q("zece")}},
       "Receptia MRF # F1, campul CANT: valoare incorecta \"zece\" (nu este numar) !"},
      {"an article code longer than the field", {}, {{"CODMAT", q("BAUT003-CUTIE-MARE")}},
       "Receptia MRF # F1, campul CODMAT: valoare incorecta \"BAUT003-CUTIE-MARE\" (mai lung de 15 caractere) !"},
      {"a receipt number longer than the field", {{"JRN_NR", q("2603991")}}, {},
       "Receptia MRF 2603991 F1, campul JRN_NR: valoare incorecta \"2603991\" (mai lung de 6 caractere) !"},
      {"a quantity wider than the field", {}, {{"CANT", "123456789012"}},
       "Receptia MRF # F1, campul CANT: valoare incorecta 123456789012 (nu incape in 14,3 pozitii) !"},
      {"a price whose decimals round past the width", {}, {{"PUACH", "9999999999.99999"}},
       "Receptia MRF # F1, campul PUACH: valoare incorecta 9999999999.99999 (nu incape in 15,4 pozitii) !"},
      {"a date that does not exist", {{"JRNDATA", q("20260231")}}, {},
       "Receptia MRF # F1, campul JRNDATA: valoare incorecta \"20260231\" (data inexistenta) !"},
      {"a whole source line given as the article", {}, {{"CODMAT", q("L;D1  ;ALIM001;100.000;2.5000;3.2000;3.5500;;;;")}},
       "Receptia MRF # F1, campul CODMAT: valoare incorecta \"L;D1  ;ALIM001;100.000;2.5000;3.2000;3.5...\" "
       "(mai lung de 15 caractere) !"},
      {"the same article twice in one location", {}, {}, "Receptia MRF # F1, articolul BAUT003, gestiunea M1: Lot EXISTENT !",
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string code = "ITRR" + std::to_string(n++);
    const std::string good = "2602" + std::to_string(10 + n), bad = "2603" + std::to_string(10 + n);
    Doc refused = with(receipt(bad), c.header, c.line);
    if (c.line_twice) refused.lines.push_back(refused.lines[0]);
    add_command(code, package({receipt(good), refused}, "D"));
    const size_t said = batch_lines().size();
    EXPECT_FALSE(TRAN_IMPORT(code));
    std::string message = c.message;
    if (size_t at = message.find('#'); at != std::string::npos) message.replace(at, 1, bad);
    EXPECT_EQ(messages_since(said), std::vector<std::string>{"*** " + message});
    EXPECT_EQ(lots({good}).size(), 1u) << "the document before stays";
    EXPECT_TRUE(lots({bad}).empty());
    EXPECT_EQ(rows("TRAN", {"NRTRAN"}, [&](dbf::Table& t) { return field(t, "NRTRAN") == bad; }).size(), 0u);
    EXPECT_EQ(var_x1(), "R");
  }
}

// Numbers and dates given as the text the table keeps them in are taken
// at their value.
TEST_F(TranxTest, ValuesGivenAsTextAreTakenAtTheirValue) {
  add_command("ITRX", package({with(receipt("260030"), {{"JRNDATA", q("20260321")}, {"DOC_VAL", q(" 123.40")}},
                                    {{"CANT", q("12.5")}, {"PUACH", q("50")}})},
                              "P"));
  EXPECT_TRUE(TRAN_IMPORT("ITRX")) << ::testing::PrintToString(batch_lines());
  EXPECT_EQ(rows("TRAN", {"NRTRAN", "DATAINT", "VAL"}, [](dbf::Table& t) { return field(t, "NRTRAN") == "260030"; }),
            std::vector<std::string>{"260030|21/03/2026|123.40"});
  EXPECT_EQ(lots({"260030"}), std::vector<std::string>{"260030|BAUT003|M1|12.500|50.0000|50.0000|60.5000|50.0000"});
}

// The header's fields must stay the same over a document's lines.
TEST_F(TranxTest, AHeaderThatChangesBetweenLinesIsRefused) {
  Doc d = receipt("260020");
  d.lines.push_back(d.lines[0]);
  d.header.push_back({"DOC_NRCMD", q("C1")});
  std::string script = package({d}, "P");
  // The second line's DOC_RIND changes the order number.
  const std::string rind = "#DOC_RIND\r\n";
  script.insert(script.find(rind) + rind.size(), "#IF T_J == 2\r\nPAC_WRITEFLD(\"DOC_NRCMD\", \"C2\")\r\n#ENDIF\r\n");
  add_command("ITRH", script);
  EXPECT_FALSE(TRAN_IMPORT("ITRH"));
  EXPECT_EQ(batch_lines().back(), "*** Antet diferit in cadrul documentului MRF 260020/2026.03.20 F1/2026.03.20  !");
  EXPECT_TRUE(receipts("MRF").size() == 3u) << "the package's transaction undid the document";
}

}  // namespace
}  // namespace vd::doctest
