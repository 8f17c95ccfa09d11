// Issue documents in packages: the round trip of the invoices between two
// demo databases, the lot walk of an import line, and the refusals.
#include "framework/data/journal_gate.h"
#include "issues/facx/facx.h"
#include "issues/fac/fac.h"
#include "issues/facv/fac_valid.h"
#include "issues/functions.h"
#include "tests/receipts/tranx/tranx_fixture.h"

namespace vd::doctest {
namespace {

// "H;" + each invoice (journal MVF), then "L;" + each of its lines.
const char* kExport =
    "#PAC_DECL\r\nT_TEXT := \"\"\r\nT_K := \"\"\r\n#SFIRSIT_PAC_DECL\r\n"
    "#PAC_INCEPUT\r\nfacr->(DBSETORDER(1)); DBGOTOP(); PAC_WRITEFLD(\"PAC_SFR\", EOF())\r\n#SFIRSIT_PAC_INCEPUT\r\n"
    "#DOC_INCEPUT\r\nT_K := TIP + NRFAC; facr->(DBSEEK(T_K))\r\n"
    "PAC_WRITEFLD(\"DOC_EXPORT\", NRJUR == \"MVF  \" .AND. facr->TIP + facr->NRFAC == T_K)\r\n"
    "#IF NRJUR == \"MVF  \"\r\n"
    "T_TEXT := T_TEXT + \"H;\" + TRIM(NRJUR) + \";\" + TRIM(TIP) + \";\" + NRFAC + \";\" + NRRS + \";\"\r\n"
    "T_TEXT := T_TEXT + DTOS(DATAFAC) + \";\" + TIPBENEF + \";\" + TRIM(CODBENEF) + \";\" + LTRIM(STR(VALINC, 15, 2))\r\n"
    "T_TEXT := T_TEXT + \";\" + LTRIM(STR(VALICM, 15, 2)) + CHR(13) + CHR(10)\r\n"
    "#ENDIF\r\n"
    "#IF !PAC_READFLD(\"DOC_EXPORT\")\r\nT_K := \"\"\r\n#ENDIF\r\n"
    "#SFIRSIT_DOC_INCEPUT\r\n"
    "#DOC_RIND\r\n"
    "T_TEXT := T_TEXT + \"L;\" + facr->GEST + \";\" + TRIM(facr->CODMAT) + \";\" + LTRIM(STR(facr->CANT, 14, 3)) + \";\"\r\n"
    "T_TEXT := T_TEXT + LTRIM(STR(facr->PULIV, 16, 5)) + \";\" + LTRIM(STR(facr->PUVIN, 15, 4)) + CHR(13) + CHR(10)\r\n"
    "#SFIRSIT_DOC_RIND\r\n"
    "#DOC_URM\r\n"
    "#IF !EMPTY(T_K)\r\nfacr->(DBSKIP(1))\r\n#ENDIF\r\n"
    "#IF EMPTY(T_K) .OR. facr->(EOF()) .OR. facr->TIP + facr->NRFAC <> T_K\r\n"
    "PAC_WRITEFLD(\"DOC_SFR\", .T.); DBSKIP(1); PAC_WRITEFLD(\"PAC_SFR\", EOF())\r\n#ENDIF\r\n"
    "#SFIRSIT_DOC_URM\r\n"
    "#PAC_SFIRSIT\r\nHB_MEMOWRIT(T_FTXT, T_TEXT)\r\n#SFIRSIT_PAC_SFIRSIT\r\n";

std::string import_script() {
  return "#PAC_DECL\r\nT_LINII := HB_ATOKENS(STRTRAN(MEMOREAD(T_FTXT), CHR(13), \"\"), CHR(10))\r\nT_I := 1\r\n"
         "#SFIRSIT_PAC_DECL\r\n"
         "#PAC_INCEPUT\r\nPAC_WRITEFLD(\"PAC_JURNALIZARE\", \"P\")\r\n"
         "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_LINII) .OR. EMPTY(T_LINII[T_I]))\r\n#SFIRSIT_PAC_INCEPUT\r\n"
         "#DOC_INCEPUT\r\nV0 := HB_ATOKENS(T_LINII[T_I], \";\"); T_I := T_I + 1\r\n"
         "PAC_WRITEFLD(\"JRN_COD\", V0[2]); PAC_WRITEFLD(\"DOC_TIP\", V0[3]); PAC_WRITEFLD(\"DOC_MODEL\", \"A\")\r\n"
         "PAC_WRITEFLD(\"DOC_NR\", V0[4]); PAC_WRITEFLD(\"DOC_NRRS\", V0[5]); PAC_WRITEFLD(\"DOC_DATA\", STOD(V0[6]))\r\n"
         "PAC_WRITEFLD(\"PART_TIP\", V0[7]); PAC_WRITEFLD(\"PART_COD\", V0[8])\r\n"
         "PAC_WRITEFLD(\"DOC_VAL\", VAL(V0[9])); PAC_WRITEFLD(\"DOC_VALTVA\", VAL(V0[10]))\r\n"
         "PAC_WRITEFLD(\"DOC_SFR\", T_I > LEN(T_LINII) .OR. LEFT(T_LINII[T_I], 1) <> \"L\")\r\n"
         "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_LINII) .OR. EMPTY(T_LINII[T_I]))\r\n"
         "#SFIRSIT_DOC_INCEPUT\r\n"
         "#DOC_RIND\r\nV0 := HB_ATOKENS(T_LINII[T_I], \";\")\r\n"
         "PAC_WRITEFLD(\"GEST\", V0[2]); PAC_WRITEFLD(\"CODMAT\", V0[3]); PAC_WRITEFLD(\"CANT\", VAL(V0[4]))\r\n"
         "PAC_WRITEFLD(\"PULIV\", VAL(V0[5])); PAC_WRITEFLD(\"PUVIN\", VAL(V0[6]))\r\n"
         "#SFIRSIT_DOC_RIND\r\n"
         "#DOC_URM\r\nT_I := T_I + 1\r\n"
         "PAC_WRITEFLD(\"DOC_SFR\", T_I > LEN(T_LINII) .OR. LEFT(T_LINII[T_I], 1) <> \"L\")\r\n"
         "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_LINII) .OR. EMPTY(T_LINII[T_I]))\r\n"
         "#SFIRSIT_DOC_URM\r\n";
}

class FacxTest : public DocPackageTest {
 protected:
  void register_more(xb::Registry& r) override { register_issues_functions(r); }
  std::vector<std::string> invoices() {
    return rows("FAC", {"NRJUR", "TIP", "NRFAC", "NRRS", "DATAFAC", "CODBENEF", "VALINC", "STARE"},
                [](dbf::Table& t) { return field(t, "NRJUR") == "MVF"; });
  }
  std::vector<std::string> lines(const std::string& number) {
    return rows("FACR", {"NRFAC", "NRTRAN", "GEST", "CODMAT", "CANT", "PULIV", "PUVIN"},
                [number](dbf::Table& t) { return field(t, "NRFAC") == number; });
  }
};

TEST_F(FacxTest, TheInvoicesTravelToAnotherDatabaseAndBack) {
  add_command("EFAC_T", kExport);
  EXPECT_TRUE(FAC_EXPORT("EFAC_T")) << ::testing::PrintToString(batch_lines());
  const std::string first = slurp(files_ + "DOC1.TXT");
  EXPECT_EQ(first,
            "H;MVF;FACT;000001;ALF000000000001;20260310;F;1001;146.06;20.06\r\n"
            "L;D1  ;ALIM001;20.000;3.20000;3.5500\r\n"
            "L;M1  ;BAUT003;10.000;6.20000;7.5000\r\n"
            "H;MVF;FACT;000002;ALF000000000002;20260312;F;1002;561.11;61.01\r\n"
            "L;M1  ;BIRO002;50.000;1.20000;1.4500\r\n"
            "L;D1  ;ALIM006;30.000;14.67000;16.2800\r\n"
            "H;MVF;FACT;000003;ALF000000000003;20260314;P;P0002;27.20;2.70\r\n"
            "L;D1  ;ALIM008;5.000;4.90000;5.4400\r\n");

  restart();
  std::vector<std::string> numbers;
  for (const std::string& r : invoices()) numbers.push_back(r.substr(9, 6));
  remove_rows("FACR", [&](dbf::Table& t) {
    return field(t, "TIP") == "FACT" && std::find(numbers.begin(), numbers.end(), field(t, "NRFAC")) != numbers.end();
  });
  remove_rows("FAC", [](dbf::Table& t) { return field(t, "NRJUR") == "MVF"; });
  add_command("IFAC_T", import_script());
  EXPECT_TRUE(FAC_IMPORT("IFAC_T")) << ::testing::PrintToString(batch_lines());
  EXPECT_TRUE(batch_lines().empty()) << "each document ran its own type's initialisation";
  nl::set_public("T_FTXT", Value(files_ + "DOC2.TXT"));
  add_command("EFAC_T", kExport);
  EXPECT_TRUE(FAC_EXPORT("EFAC_T"));
  EXPECT_EQ(slurp(files_ + "DOC2.TXT"), first);
  // Imported, not validated, each line on a lot of the article in its location.
  EXPECT_EQ(invoices()[0], "MVF|FACT|000001|ALF000000000001|10/03/2026|1001|146.06|");
}

Doc invoice(const std::string& number, double quantity = 2, const std::string& article = "ALIM001") {
  return {{{"JRN_COD", q("MVF")}, {"DOC_TIP", q("FACT")}, {"DOC_MODEL", q("A")}, {"DOC_NR", q(number)},
           {"DOC_NRRS", q("")}, {"DOC_DATA", "STOD(\"20260320\")"}, {"PART_TIP", q("F")}, {"PART_COD", q("1001")},
           {"DOC_VAL", "10"}},
          {{{"GEST", q("D1")}, {"CODMAT", q(article)}, {"CANT", std::to_string(quantity)}, {"PULIV", "3"},
            {"PUVIN", "0"}}}};
}

// Each refusal stops the import with its message; with a transaction per
// document the document before stays, the refused one goes entirely.
TEST_F(FacxTest, ARefusedDocumentStopsTheImport) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> header, line;
    std::string message;
  };
  const Case cases[] = {
      {"unknown journal", {{"JRN_COD", q("MVX")}}, {}, "Tip jurnal inexistent: MVX   !"},
      {"unknown type", {{"DOC_TIP", q("ZZZ")}}, {}, "Tip document INEXISTENT: MVF  ZZZ  A"},
      {"existing number", {{"DOC_NR", q("000001")}}, {}, "Document EXISTENT: FACT  000001"},
      {"existing special-regime number", {{"DOC_NRRS", q("ALF000000000001")}}, {},
       "Numar regim special existent: ALF 000000000001"},
      {"unknown client", {{"PART_COD", q("9999")}}, {}, "Client INEXISTENT: F-9999"},
      {"unknown article", {}, {{"CODMAT", q("NUEXIST")}}, "Articolul NUEXIST nu exista in nomenclator !"},
      {"an article without lots", {}, {{"CODMAT", q("SERV001")}, {"GEST", q("D1")}},
       "SERV001-Transport marfa s-a vindut, si nu exista in loturi"},
      {"outside the working month", {{"DOC_DATA", "STOD(\"20260220\")"}}, {},
       "Data nu este in luna curenta, F6 - modificare luna curenta"},
      // Values that do not fit the table field they go into ("#" is the
      // refused document's number).
      {"a quantity in words", {}, {{"CANT", q("doi")}},
       "Documentul MVF FACT #, campul CANT: valoare incorecta \"doi\" (nu este numar) !"},
      {"a number longer than the field", {{"DOC_NR", q("6100991")}}, {},
       "Documentul MVF FACT 6100991, campul DOC_NR: valoare incorecta \"6100991\" (mai lung de 6 caractere) !"},
      {"a location longer than the field", {}, {{"GEST", q("DEP01")}},
       "Documentul MVF FACT #, campul GEST: valoare incorecta \"DEP01\" (mai lung de 4 caractere) !"},
      {"a date that does not exist", {{"DOC_DATA", q("20260230")}}, {},
       "Documentul MVF FACT #, campul DOC_DATA: valoare incorecta \"20260230\" (data inexistenta) !"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string code = "IFR" + std::to_string(n++);
    const std::string good = "6000" + std::to_string(10 + n), bad = "6100" + std::to_string(10 + n);
    add_command(code, package({invoice(good), with(invoice(bad), c.header, c.line)}, "D"));
    const size_t said = batch_lines().size();
    EXPECT_FALSE(FAC_IMPORT(code));
    std::string message = c.message;
    if (size_t at = message.find('#'); at != std::string::npos) message.replace(at, 1, bad);
    EXPECT_EQ(messages_since(said), std::vector<std::string>{"*** " + message});
    EXPECT_EQ(lines(good).size(), 1u) << "the document before stays";
    EXPECT_TRUE(lines(bad).empty());
    EXPECT_EQ(rows("FAC", {"NRFAC"}, [&](dbf::Table& t) { return field(t, "NRFAC") == bad; }).size(), 0u);
  }
}

// A line larger than its only lot's stock stays one line on that lot; two
// lines of one article draw on the lots in turn.
TEST_F(FacxTest, ImportLinesDrawOnTheLots) {
  Doc d = invoice("600001", 500, "ALIM002");
  add_command("IFW1", package({d}, "P"));
  EXPECT_TRUE(FAC_IMPORT("IFW1")) << ::testing::PrintToString(batch_lines());
  EXPECT_EQ(lines("600001"), (std::vector<std::string>{"600001|260001|D1|ALIM002|500.000|3.00000|3.3300"}));
  EXPECT_TRUE(batch_lines().empty());
}

// An invoice of two lines, one at the reduced rate (flour, 11 %), one at
// the standard rate (batteries, 21 %), 10 units each at the lots' delivery
// prices, made once by the import and once in the line form; "Calcul" and
// the final validation must give both the same rates, VAT and totals,
// added up by hand:
//   ALIM001  10 x 3.20 = 32.00  VAT 11 %  3.52  sale 3.55 -> 35.50
//   BAUT003  10 x 6.20 = 62.00  VAT 21 % 13.02  sale 7.50 -> 75.00
//   delivery 94.00  VAT 16.54  to collect 110.54  sale 110.50
class FacxRatesTest : public FacxTest {
 protected:
  // TVAPOZ|TVAN|ICM|PULIV|PUVIN|VBAZA|VTVA of each line, in article order.
  std::vector<std::string> rates(const std::string& number) {
    std::vector<std::string> out =
        rows("FACR", {"CODMAT", "TVAPOZ", "TVAN", "ICM", "PULIV", "PUVIN", "VBAZA", "VTVA"},
             [number](dbf::Table& t) { return field(t, "NRFAC") == number; });
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string totals(const std::string& number) {
    const std::vector<std::string> r = rows("FAC", {"VALLIV", "VALICM", "VALINC", "VALVIN", "STARE"},
                                            [number](dbf::Table& t) { return field(t, "NRFAC") == number; });
    return r.empty() ? "" : r[0];
  }
  // The validation of the invoice, unattended, as the browse's menu runs it.
  void validate(const std::string& number, const std::string& state) {
    ASSERT_TRUE(H_USEALIAS(AliasList{"fac"}));
    dbf::Table* t = areas().table(areas().area_of("fac"));
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value("FACT " + number), false).ok() && t->found());
    (void)areas().select(areas().area_of("fac"));
    FAC_READ();
    H_SETBAT(true);
    const size_t said = batch_lines().size();
    EXPECT_TRUE(FAC_VALID(state));
    EXPECT_EQ(messages_since(said), std::vector<std::string>{});
    H_CLOSEALIAS({"fac"});
  }
};

TEST_F(FacxRatesTest, ImportedLinesCarryTheRatesOfLinesMadeInTheForm) {
  // Imported: both lines from the package, the sale prices left to the rates.
  Doc imported = invoice("700001", 10, "ALIM001");
  imported.lines.push_back({{"GEST", q("M1")}, {"CODMAT", q("BAUT003")}, {"CANT", "10"}, {"PULIV", "6.2"},
                            {"PUVIN", "0"}});
  imported.lines[0][3].second = "3.2";
  // Typed: the header from a package whose line has no quantity, the lines
  // in the form from the lots the line picker offers.
  Doc typed = invoice("700002", 0, "ALIM001");
  attach_chart();
  add_command("IFR_T", package({imported, typed}, "P"));
  ASSERT_TRUE(FAC_IMPORT("IFR_T")) << ::testing::PrintToString(batch_lines());
  ASSERT_TRUE(lines("700002").empty());
  ASSERT_TRUE(H_USEALIAS(AliasList{"fac"}));
  {
    dbf::Table* t = areas().table(areas().area_of("fac"));
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value("FACT 700002"), false).ok() && t->found());
    (void)areas().select(areas().area_of("fac"));
    FAC_READ();
  }
  H_SETBAT(false);
  run("OP_FACR('A', '')", "",
      // article, description (the lot picker opens), its first lot, to the
      // quantity, 10, the delivery price as the lot gives it
      {"\"ALIM001\" Enter", "Enter", "Enter", "Enter", "\"10\" Enter", "Enter",
       "\"BAUT003\" Enter", "Enter", "Enter", "Enter", "\"10\" Enter", "Enter", "Esc"});
  H_CLOSEALIAS({"fac"});
  ASSERT_EQ(lines("700002").size(), 2u) << seen_;
  // The demo's invoice types offer no VAT operation to take, so both
  // headers get the one the clerk gives, as on the demo's own invoices.
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "FAC", {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (field(*t, "NRFAC") == "700001" || field(*t, "NRFAC") == "700002") {
        ASSERT_TRUE(t->put("OPTVA", Value("1Ax  ")).ok());
      }
    ASSERT_TRUE(t->close().ok());
  }

  const std::vector<std::string> stored_before = {
      "ALIM001|AR|11.00|11.00|3.20000|3.5500|0.00|0.00", "BAUT003|AS|21.00|21.00|6.20000|7.5000|0.00|0.00"};
  const std::vector<std::string> valued = {
      "ALIM001|AR|11.00|11.00|3.20000|3.5500|32.00|3.52", "BAUT003|AS|21.00|21.00|6.20000|7.5000|62.00|13.02"};
  for (const char* number : {"700001", "700002"}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(rates(number), stored_before);
  }
  struct Case {
    const char* state;
    const char* stare;
  } cases[] = {{"C  ", ""}, {"V  ", "V"}};
  for (const Case& c : cases) {
    for (const char* number : {"700001", "700002"}) {
      SCOPED_TRACE(std::string(number) + " " + c.state);
      validate(number, c.state);
      EXPECT_EQ(rates(number), valued);
      EXPECT_EQ(totals(number), std::string("94.00|16.54|110.54|110.50|") + c.stare);
    }
  }
}

// The uncollected sums for formulas report a table that cannot be opened
// as an error of the calling script, not as a client who owes nothing.
TEST_F(FacxTest, UncollectedSumsReportATableThatCannotBeOpened) {
  H_CLOSEALIAS({"fac"});
  std::filesystem::rename(dir_ + "FAC.DBF", dir_ + "FAC.OLD");
  rt().make_public("X_ERR");
  rt().eval("ERRORBLOCK({|oErr| X_ERR := oErr:operation + ' ' + oErr:filename, .F.})");
  const Value r = rt().eval("XF_SUMNEINC('F-1001')");
  EXPECT_TRUE(r.is_logical() && !r.logical());
  EXPECT_EQ(nl::var_text("X_ERR"), "XF_SUMNEINC fac");
}

}  // namespace
}  // namespace vd::doctest
